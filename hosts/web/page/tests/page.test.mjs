// SPDX-License-Identifier: MIT
// The page in Debian's Chromium: started with a click, the scene shows its faces and its
// fire and moves on; ESC brings the closing screen in its colours. Also without sound, and
// the page's size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  withSiteAndBrowser,
  siteDir,
  openPage,
  introStatus,
  canvasPixels,
  textScreenRuns,
  siteName,
  plainName,
} from './harness.mjs';

const shots = path.resolve(siteDir, '../test-shots');
mkdirSync(shots, { recursive: true });

let site;
let browser;
withSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

function pixelAt(pixels, x, y) {
  const i = (y * 320 + x) * 4;
  return [pixels[i], pixels[i + 1], pixels[i + 2]];
}

function countIn(pixels, [x0, x1], [y0, y1], accept) {
  let n = 0;
  for (let y = y0; y <= y1; ++y) {
    for (let x = x0; x <= x1; ++x) if (accept(pixelAt(pixels, x, y))) ++n;
  }
  return n;
}

const flesh = ([r, g, b]) => r > g && g > b && r - b >= 20;
const grey = ([r, g, b]) => r === g && g === b && r > 0;

const YELLOW = 'rgb(255, 255, 85)';
const LIGHT_RED = 'rgb(255, 85, 85)';
const CYAN = 'rgb(0, 170, 170)';
const LIGHT_CYAN = 'rgb(85, 255, 255)';
const WHITE = 'rgb(255, 255, 255)';
const RED = 'rgb(170, 0, 0)';

// The closing screen's rows 1..4 as runs of text and colour, blanks left out.
const CLOSING_SCREEN = [
  [
    ['Grumflax 64k intro, from the beginning, at least. ', YELLOW],
    ['ARE YOU GRUMFLAX?', LIGHT_RED],
  ],
  [
    ['soldiers of the temple: ', CYAN],
    ['Zindle, vorn and Krumbe', LIGHT_CYAN],
  ],
  [],
  [
    ['Disco ', WHITE],
    ['DUCK ', RED],
    ['and DIE!', WHITE],
  ],
];

function visibleRuns(rows) {
  return rows.slice(0, 4).map((runs) => runs.filter(([text]) => text.trim() !== ''));
}

async function endWithEscape(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.introStatus.ended, null, { timeout: 5000 });
  assert.equal(await page.isVisible('#screen'), false, 'nothing of the graphics remains');
  assert.deepEqual(visibleRuns(await textScreenRuns(page)), CLOSING_SCREEN);
}

test('the scene runs with sound after a click, and ESC shows the closing screen', async (t) => {
  const { page, problems } = await openPage(browser, site.url);
  assert.equal(await page.isVisible('#overlay'), true);
  assert.match(await page.textContent('#overlay'), /click or press a key to start/);

  await page.click('#overlay');
  await page.waitForTimeout(2000);
  const first = await canvasPixels(page);
  await page.screenshot({ path: path.join(shots, 'scene-1.png') });
  await page.waitForTimeout(300);
  const second = await canvasPixels(page);
  await page.screenshot({ path: path.join(shots, 'scene-2.png') });

  // Both faces in their flesh colours, the fire's greys about the centre.
  for (const [x0, x1] of [[85, 133], [185, 233]]) {
    const n = countIn(first, [x0, x1], [68, 133], flesh);
    assert.ok(n > 1500, `face at x ${x0}..${x1}: ${n} flesh pixels of 3234`);
  }
  const fire = countIn(first, [130, 190], [70, 130], grey);
  assert.ok(fire > 300, `fire: ${fire} grey pixels about the centre`);
  assert.notDeepEqual(first, second, 'the picture moves on');

  const status = await introStatus(page);
  assert.ok(status.framesFinished > 10, `frames finished: ${status.framesFinished}`);
  // The music's timer ran on the audio clock, in the worklet.
  assert.equal(status.sound, 'running');
  assert.ok(status.audioTicks > 500, `audio ticks: ${status.audioTicks}`);
  assert.ok(status.musicEntriesTaken > 20, `entries taken: ${status.musicEntriesTaken}`);
  assert.ok(status.audioPeak > 0.05, `loudest sample: ${status.audioPeak}`);

  const load = status.timings.ready;
  const toFirstFrame = status.timings.firstFrame - status.timings.start;
  t.diagnostic(
    `load to ready ${load.toFixed(0)} ms, click to first frame ${toFirstFrame.toFixed(0)} ms, ` +
      `load to first frame without the wait for the click ${(load + toFirstFrame).toFixed(0)} ms`,
  );

  await endWithEscape(page);
  await page.screenshot({ path: path.join(shots, 'closing-screen.png') });
  assert.deepEqual(problems, []);
  await page.close();
});

test('other keys do not end the scene; a key starts it as a click does', async () => {
  const { page, problems } = await openPage(browser, site.url);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.introStatus.framesFinished > 5, null, { timeout: 5000 });
  for (const key of ['a', 'Enter', 'F1', 'ArrowUp', 'Numpad7', 'Control+c']) {
    await page.keyboard.press(key);
  }
  // A French layout's é, on the key of the US layout's 2.
  await page.evaluate(() =>
    window.dispatchEvent(new KeyboardEvent('keydown', { key: '\u00e9', code: 'Digit2' })),
  );
  await page.waitForTimeout(300);
  const status = await introStatus(page);
  assert.equal(status.ended, false);
  // Each with the character it typed and the scan code of the host's table, by the rule the
  // desktop window has too.
  assert.deepEqual(status.keysTaken.slice(-7), [
    [97, 0x1e],
    [13, 0x1c],
    [0, 0x3b],
    [0, 0x48],
    [0, 0x47], // the keypad's 7 without Num Lock is Home
    [3, 0x2e], // Ctrl+C
    [0x82, 0x03], // é through the code page, with its key's scan code
  ]);
  await endWithEscape(page);
  assert.deepEqual(problems, []);
  await page.close();
});

test('without sound the music runs silently on the page clock', async () => {
  const { page } = await openPage(browser, site.url, {
    beforeLoad: () => {
      delete window.AudioContext;
    },
  });
  await page.click('#overlay');
  await page.waitForFunction(() => window.introStatus.framesFinished > 20, null, {
    timeout: 10000,
  });
  const a = await canvasPixels(page);
  await page.waitForTimeout(300);
  const b = await canvasPixels(page);
  assert.notDeepEqual(a, b, 'the scene goes on without the audio side');
  assert.match((await introStatus(page)).sound, /^no sound/);
  await endWithEscape(page);
  await page.close();
});

test('a link cut short opens the player all the same, with a warning for what it left out', async () => {
  const { page, problems } = await openPage(browser, `${site.url}#frame=35&paused&start=12:00:00.0%`, {
    beforeLoad: () => {
      window.warnings = [];
      const warn = console.warn.bind(console);
      console.warn = (...words) => {
        window.warnings.push(words.join(' '));
        warn(...words);
      };
    },
  });
  await page.click('#overlay');
  await page.waitForFunction(
    () => window.introStatus.framesFinished === 35 && window.introStatus.paused,
    null,
    { timeout: 15000 },
  );
  assert.deepEqual(await page.evaluate(() => window.warnings), [
    'intro: "start=12:00:00.0%" has a broken % escape; left out',
  ]);
  assert.deepEqual(problems, []);
  await page.close();
});

// The examples beside the player (the gallery, the embed) and the stills of players on other
// pages are not the intro's page.
const EXAMPLES = new Set(['gallery.html', 'embed.html', 'posters', 'poster.png', 'files.json']);
// Study mode's files load on its first use only; they have a budget of their own (study.test.mjs).
const STUDY = new Set([
  'study-panel.js', 'study-sound.js', 'study-views.js', 'intro-study.js', 'intro-study.wasm',
]);

// The CRT look's files load the first time it is shown only (F4); their budget is below.
const LOOK = new Set(['crt-look.js', 'crt-look-shader.js', 'intro-look.wasm']);

test('the page is under 260 kB, 110 kB compressed; the CRT look under 120 kB, 50 kB', async (t) => {
  const look = (await readdir(siteDir)).filter((name) => LOOK.has(plainName(name)));
  assert.equal(look.length, LOOK.size, look.join(', '));
  let lookTotal = 0;
  let lookCompressed = 0;
  for (const name of look) {
    const body = await readFile(path.join(siteDir, name));
    lookTotal += body.length;
    lookCompressed += gzipSync(body, { level: 9 }).length;
  }
  t.diagnostic(`the look: ${lookTotal} bytes, ${lookCompressed} compressed`);
  assert.ok(lookTotal < 120 * 1000 && lookCompressed < 50 * 1000, `the look: ${lookTotal} bytes, ${lookCompressed} compressed`);
  const files = (await readdir(siteDir)).filter((name) => !EXAMPLES.has(plainName(name)) &&
    !STUDY.has(plainName(name)) && !LOOK.has(plainName(name)));
  let total = 0;
  let compressed = 0;
  for (const name of files) {
    const body = await readFile(path.join(siteDir, name));
    total += body.length;
    compressed += gzipSync(body, { level: 9 }).length;
  }
  t.diagnostic(`${files.length} files, ${total} bytes, ${compressed} compressed: ${files.join(', ')}`);
  for (const needed of ['index.html', 'grumflax-intro.js', 'intro.js', 'intro-core.js', 'intro-core.wasm']) {
    assert.ok(files.includes(siteName(needed)), needed);
  }
  // 260 kB and 110 kB with the scaled picture and its cadence (picture.js, its shader,
  // intro-cadence.wasm: 24 kB, 10 kB compressed, fetched once the scene has run a second).
  assert.ok(total < 260 * 1000, `${total} bytes`);
  assert.ok(compressed < 110 * 1000, `${compressed} bytes compressed`);
});

// A year's cache is safe: every script and module but grumflax-intro.js is named by its
// content, and every name the site's files give is a file there.
test('the site\'s files are named by their content, and name only files that are there', async () => {
  const { createHash } = await import('node:crypto');
  const names = await readdir(siteDir);
  for (const name of names.filter((n) => /\.(js|wasm)$/.test(n) && n !== 'grumflax-intro.js')) {
    const hash = createHash('sha256').update(await readFile(path.join(siteDir, name))).digest('hex');
    assert.equal(name, name.replace(/\.[0-9a-f]{10}(\.[a-z]+)$/, `.${hash.slice(0, 10)}$1`), name);
  }
  for (const name of names.filter((n) => /\.(js|html)$/.test(n))) {
    const text = await readFile(path.join(siteDir, name), 'utf8');
    for (const [, named] of text.matchAll(/['"](?:\.\/)?([a-z-]+(?:\.[0-9a-f]{10})?\.(?:js|wasm))['"]/g)) {
      assert.ok(names.includes(named), `${name} names ${named}`);
    }
  }
});
