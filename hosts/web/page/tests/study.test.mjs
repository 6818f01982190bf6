// SPDX-License-Identifier: MIT
// Study mode in the page: a study link opens at its exact frame (the canvas against the
// capture's frame, and the module's screen and palette against the capture's bytes), the
// study keys step both ways with the address following, a hidden layer changes the picture
// only, a drag on the timeline stays on its span, F5 plays on from the frame and comes back,
// ESC ends it; the probe's chain, the help and a link's bookmarks; the timeline's thumbnail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { withSiteAndBrowser, openPage, siteDir, siteName } from './harness.mjs';

let site;
let browser;
withSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

// The capture's frames (intro-capture --start S --from N --frames N --png DIR), hashed with
// FNV-1a (64 bits) over red, green and blue of each pixel as the capture's PNG shows them.
const CAPTURED = [
  { start: '12:00:00.00', frame: 1234, rgb: '3b58acc24d29dec6' },
  { start: '23:59:58.00', frame: 400, rgb: '2fd1960fa1f8b01e' },
];

// In the page: the study canvas's pixels hashed as CAPTURED holds them.
function shownHashes() {
  const fnv = () => {
    let h = 0xcbf29ce484222325n;
    return {
      add(byte) {
        h = BigInt.asUintN(64, (h ^ BigInt(byte)) * 0x100000001b3n);
      },
      get value() {
        return h.toString(16).padStart(16, '0');
      },
    };
  };
  const root = document.querySelector('grumflax-intro').shadowRoot;
  const canvas = root.getElementById('study-screen');
  const pixels = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
  const rgb = fnv();
  for (let i = 0; i < pixels.length; i += 4) {
    rgb.add(pixels[i]);
    rgb.add(pixels[i + 1]);
    rgb.add(pixels[i + 2]);
  }
  return { rgb: rgb.value, frame: window.introStatus.study.frame };
}

async function studyFrame(page) {
  return page.evaluate(() => window.introStatus.study?.frame ?? 0);
}

async function waitForFrame(page, frame) {
  await page.waitForFunction((n) => window.introStatus.study?.frame === n, frame, {
    timeout: 15000,
  });
}

for (const captured of CAPTURED) {
  test(`a study link opens at frame ${captured.frame} from ${captured.start} exactly`, async () => {
    const url = `${site.url}index.html#study&start=${captured.start}&frame=${captured.frame}`;
    const { page, problems } = await openPage(browser, url);
    await waitForFrame(page, captured.frame);
    const shown = await page.evaluate(shownHashes);
    assert.equal(shown.frame, captured.frame);
    assert.equal(shown.rgb, captured.rgb, 'the canvas shows the capture\'s frame');
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('the study keys step both ways, the address follows, layers hide and come back', async () => {
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=1234`;
  const { page, problems } = await openPage(browser, url);
  await waitForFrame(page, 1234);
  const exact = await page.evaluate(shownHashes);
  const steps = [
    ['ArrowRight', 1235], ['ArrowLeft', 1234], ['ArrowLeft', 1233], ['ArrowUp', 1268],
    ['ArrowDown', 1233], ['PageUp', 1583], ['PageDown', 1233], ['ArrowRight', 1234],
  ];
  for (const [key, frame] of steps) {
    await page.keyboard.press(key);
    await waitForFrame(page, frame);
    assert.match(await page.evaluate(() => location.hash), new RegExp(`frame=${frame}&`), key);
  }
  assert.equal((await page.evaluate(shownHashes)).rgb, exact.rgb, 'back at 1234, the same frame');
  // The stars hidden: another picture of the same frame; shown again: the frame itself.
  await page.keyboard.press('4');
  await page.waitForFunction(() => window.introStatus.study.views.hidden.includes('stars'));
  assert.notEqual((await page.evaluate(shownHashes)).rgb, exact.rgb);
  assert.equal(await studyFrame(page), 1234);
  await page.keyboard.press('0');
  await page.waitForFunction(() => window.introStatus.study.views.hidden.length === 0);
  assert.equal((await page.evaluate(shownHashes)).rgb, exact.rgb);
  // Home goes to the first frame; F5 leaves study mode and the run plays on from there, the
  // address keeping study mode's place as it goes; F5 comes back, paused, where it got to.
  await page.keyboard.press('Home');
  await waitForFrame(page, 1);
  await page.keyboard.press('F5');
  await page.waitForFunction(() => window.introStatus.study.views.playingOn === true);
  await page.waitForFunction(() => window.introStatus.study.frame > 20, null, { timeout: 15000 });
  await page.keyboard.press('F5');
  await page.waitForFunction(() => window.introStatus.study.views.paused &&
    !window.introStatus.study.views.playingOn);
  const reached = await studyFrame(page);
  assert.ok(reached > 20, `played on to ${reached}`);
  await page.waitForFunction((n) => location.hash.includes(`frame=${n}&`), reached);
  assert.match(await page.evaluate(() => location.hash), /^#study&frame=\d+&start=12:00:00\.00/);
  assert.deepEqual(problems, []);
  await page.close();
});

// Why a pixel has its colour, in the page: the fire pixel of frame 700 followed to its dimmed
// entry, the grid's entry pointed at lights its pixels; the help lists the controls; the
// bookmarks a link carries are set and jumped to, and stay in the address.
test('the probe follows a pixel to its colour, the help lists the keys, a link\'s bookmarks', async () => {
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=700&marks=650,900`;
  const { page, problems } = await openPage(browser, url);
  await waitForFrame(page, 700);
  const views = () => page.evaluate(() => JSON.parse(JSON.stringify(window.introStatus.study.views)));
  assert.deepEqual((await views()).bookmarks, [650, 900]);
  const box = await page.evaluate(() => {
    const rect = document.querySelector('grumflax-intro').shadowRoot
      .getElementById('study-picture').getBoundingClientRect();
    return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
  });
  await page.mouse.click(box.x + (159.5 / 320) * box.width, box.y + (55.5 / 200) * box.height);
  await page.waitForFunction(() => window.introStatus.study.views.probe?.[0] === 159);
  const why = (await views()).why;
  for (const line of ['index = 31 - heat 1 = 30', 'entry 30 as loaded 11,11,11 (6-bit)',
    'pulse 50: x206/256 -> 8,8,8', 'shown 8,8,8 = 8-bit 32,32,32']) {
    assert.ok(why.includes(line), `${line} in ${JSON.stringify(why)}`);
  }
  await page.keyboard.press('F1');
  await page.waitForFunction(() => window.introStatus.study.views.help === true);
  const helpText = await page.evaluate(() => document.querySelector('grumflax-intro').shadowRoot
    .getElementById('study-help').textContent);
  assert.match(helpText, /F1 or \?\s+show or hide this list of the controls/);
  assert.match(helpText, /Left or ,\s+one frame back/);
  await page.keyboard.press('F1');
  await page.keyboard.press('n');
  await waitForFrame(page, 900);
  await page.keyboard.press('p');
  await page.keyboard.press('p');
  await waitForFrame(page, 650);
  await page.waitForFunction(() => location.hash.endsWith('&marks=650,900'));
  // What changed since the frame before: counted by effect, and shown over the picture.
  await page.keyboard.press('d');
  await page.waitForFunction(() => window.introStatus.study.views.difference?.changed > 0);
  const difference = (await views()).difference;
  assert.equal(difference.byLayer.reduce((a, b) => a + b, 0) + difference.erased, difference.changed);
  await page.keyboard.press('d');
  await page.waitForFunction(() => window.introStatus.study.views.difference === undefined);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a drag to the timeline\'s end and on past it stays at the bar\'s last frame', { timeout: 90000 }, async () => {
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=1`;
  const { page, problems } = await openPage(browser, url);
  await waitForFrame(page, 1);
  // Playwright's locators pierce the player's shadow root.
  const box = await page.locator('#study-timeline').boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width / 2, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width - 1, y, { steps: 8 });
  // On at the end, every motion an input event, the last ones just past the bar.
  for (let step = 0; step < 24; ++step) await page.mouse.move(box.x + box.width - 2 + (step % 3), y);
  await page.mouse.up();
  const max = () => page.evaluate(() =>
    Number(document.querySelector('grumflax-intro').shadowRoot.getElementById('study-timeline').max));
  await waitForFrame(page, 21000);
  assert.equal(await max(), 21000, 'the bar still spans the first ten minutes');
  assert.deepEqual(problems, []);
  await page.close();
});

// The thumbnail over the timeline is the frame of the snapshot at or before the one pointed
// at, a quarter the size: every fourth pixel of that frame as a study link to it shows it.
test('pointing at the timeline shows the thumbnail of the frame there, and leaving hides it', async () => {
  const quarter = (id) => {
    const canvas = document.querySelector('grumflax-intro').shadowRoot.getElementById(id);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const step = canvas.width === 320 ? 4 : 1;
    const out = [];
    // Below the frame number's box (30 x 9 of the thumbnail) only.
    for (let j = 10; j < 50; ++j) {
      for (let i = 0; i < 80; ++i) {
        const p = (j * step * canvas.width + i * step) * 4;
        out.push(data[p], data[p + 1], data[p + 2]);
      }
    }
    return out.join(',');
  };
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=1234`;
  const { page, problems } = await openPage(browser, url);
  await waitForFrame(page, 1234);
  const thumb = page.locator('#study-thumb');
  assert.equal(await thumb.isHidden(), true);
  const box = await page.locator('#study-timeline').boundingBox();
  const max = await page.evaluate(() =>
    Number(document.querySelector('grumflax-intro').shadowRoot.getElementById('study-timeline').max));
  const pointed = 1200;
  await page.mouse.move(box.x + (box.width * (pointed - 1)) / (max - 1), box.y + box.height / 2);
  await thumb.waitFor({ state: 'visible', timeout: 10000 });
  const near = Number(await thumb.getAttribute('data-frame'));
  assert.ok(near > 0 && near <= pointed + max / box.width, `thumbnail of frame ${near}`);
  assert.equal(await studyFrame(page), 1234, 'pointing does not move the frame');
  const shownThere = await page.evaluate(quarter, 'study-thumb');
  await page.mouse.move(box.x + box.width / 2, box.y - 200);
  await thumb.waitFor({ state: 'hidden', timeout: 10000 });

  const there = await openPage(browser, `${site.url}index.html#study&start=12:00:00.00&frame=${near}`);
  await waitForFrame(there.page, near);
  assert.equal(await there.page.evaluate(quarter, 'study-screen'), shownThere);
  assert.deepEqual(problems, []);
  assert.deepEqual(there.problems, []);
  await there.page.close();
  await page.close();
});

// What the program owns the page takes from it: the actions its buttons stand for, by their
// names, and the name a frame is saved under, the window's.
test('study mode\'s buttons act by the program\'s actions and save under the window\'s name', async () => {
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=400`;
  const { page, problems } = await openPage(browser, url);
  await waitForFrame(page, 400);
  const saved = async () => {
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }),
      page.click('[data-action="save_frame"]'),
    ]);
    return download.suggestedFilename();
  };
  assert.equal(await saved(), 'frame-000400.png');
  await page.click('[data-action="layer_stars"]');
  await page.click('[data-action="layer_cube"]');
  assert.equal(await saved(), 'frame-000400-without-cube-stars.png');
  await page.click('[data-action="to_start"]');
  await waitForFrame(page, 1);
  assert.deepEqual(problems, []);
  await page.close();
});

// A link to a frame hours of running away: the page stays alive, says how far the seek has
// come and how long it has left, Backspace stops it at the frame before it, and ESC in the
// middle of one leaves study mode.
test('a far study link seeks in slices that Backspace stops and ESC leaves', { timeout: 90000 }, async () => {
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=100000000`;
  const { page, problems } = await openPage(browser, url);
  await page.waitForFunction(() => /to frame 100000000: \d+ %; about .* left/.test(
    document.querySelector('grumflax-intro').shadowRoot.getElementById('study-status')?.textContent ?? ''),
  null, { timeout: 30000 });
  await page.keyboard.press('Backspace');
  await waitForFrame(page, 1);
  assert.equal(await page.evaluate(() => window.introStatus.study.views.seek), null);
  assert.doesNotMatch(await page.evaluate(() => location.hash), /frame=100000000/,
    'the address does not name a frame never reached');
  await page.keyboard.press('ArrowRight');
  await waitForFrame(page, 2);
  await page.close();
  const again = await openPage(browser, url);
  await again.page.waitForFunction(() => window.introStatus.study?.views?.seek?.[0] === 100000000,
    null, { timeout: 30000 });
  await again.page.keyboard.press('Escape');
  await again.page.waitForFunction(() => window.introStatus.study?.open === false, null,
    { timeout: 10000 });
  assert.deepEqual([...problems, ...again.problems], []);
  await again.page.close();
});

test('study mode sounds while it plays at speed 1 only', async () => {
  const url = `${site.url}index.html#study&start=12:00:00.00&frame=100`;
  const { page, problems } = await openPage(browser, url);
  await waitForFrame(page, 100);
  const study = () => page.evaluate(() => JSON.parse(JSON.stringify(window.introStatus.study)));
  assert.equal((await study()).sounding, false, 'paused: silent');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.introStatus.study.samplesScheduled > 4800);
  assert.equal((await study()).sounding, true);
  await page.keyboard.press('[');
  await page.waitForFunction(() => window.introStatus.study.views.speed === '1/2');
  assert.equal((await study()).sounding, false, 'at 1/2: silent');
  await page.keyboard.press(']');
  await page.waitForFunction(() => window.introStatus.study.sounding === true);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.introStatus.study.views.paused === true);
  assert.equal((await study()).sounding, false, 'paused again: silent');
  assert.deepEqual(problems, []);
  await page.close();
});

test('F5 while the scene runs opens study mode at its frame; ESC there ends the scene', async () => {
  const { page, problems } = await openPage(browser, site.url);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.introStatus.framesFinished > 10);
  await page.keyboard.press('F5');
  await page.waitForFunction(() => window.introStatus.study?.open === true);
  const status = await page.evaluate(() => JSON.parse(JSON.stringify(window.introStatus)));
  assert.equal(status.study.start, status.start, 'from the time of day the live run started');
  assert.ok(status.study.frame >= 10 && status.study.frame <= status.framesFinished + 1);
  assert.ok(status.paused, 'the live run holds meanwhile');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.introStatus.ended, null, { timeout: 5000 });
  assert.equal((await page.evaluate(() => window.introStatus.study)).open, false);
  assert.deepEqual(problems, []);
  await page.close();
});

// Loaded on the first use of study mode only, so outside the page's own budget. The module
// holds the whole program, the study machine and the speaker's synth for its sound, and the
// colour's chain, the help, the navigation, the difference, the timeline's marks and its
// thumbnail (239 kB, 91 kB compressed).
test('study mode\'s files are under 240 kB, 92 kB compressed', async (t) => {
  let total = 0;
  let compressed = 0;
  for (const name of ['study-panel.js', 'study-sound.js', 'study-views.js', 'intro-study.js', 'intro-study.wasm']) {
    const body = await readFile(path.join(siteDir, siteName(name)));
    total += body.length;
    compressed += gzipSync(body, { level: 9 }).length;
  }
  t.diagnostic(`${total} bytes, ${compressed} compressed`);
  assert.ok(total < 240 * 1000, `${total} bytes`);
  assert.ok(compressed < 92 * 1000, `${compressed} bytes compressed`);
});
