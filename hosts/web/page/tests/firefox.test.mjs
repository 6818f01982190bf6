// SPDX-License-Identifier: MIT
// The page in Debian's Firefox ESR, headless (puppeteer-core over WebDriver BiDi): the
// scene starts on a click and moves, ESC brings the closing screen and a click runs it
// again; the music the program queued for the audio side sounds (rendered offline: headless
// Firefox on a machine without a sound device holds its audio context suspended, so the
// page plays silently on its own timer, as it must); a link to a moment opens at the
// capture's frame, paused; a study link opens study mode there; the player on a page of
// another site; the CRT look's shader draws the CPU reference's picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchFirefox, pixelsDifferingFromPoster, siteName, crtLookAgainstReference } from './harness.mjs';

let site;
let other;
let browser;

before(async () => {
  // blank.html: a page of the site's origin with nothing on it, for the offline render.
  site = await serveSite({ cors: true, pages: { '/blank.html': '<!doctype html><link rel="icon" href="data:,">' } });
  const pages = {
    '/host.html':
      '<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,">' +
      '<style>button{color:rgb(255,0,0)}</style>' +
      `<grumflax-intro id="p" controls start="12:00:00.00" poster="${site.url}posters/start.png"` +
      ` style="width:400px"></grumflax-intro><script type="module" src="${site.url}grumflax-intro.js"></script>`,
  };
  other = await serveSite({ pages });
  browser = await launchFirefox();
});

after(async () => {
  await browser?.close();
  await site?.close();
  await other?.close();
});

async function open(url, beforeLoad) {
  const page = await browser.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  await page.setViewport({ width: 800, height: 600 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  await page.goto(url);
  return { page, problems };
}

const status = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.introStatus)));
const until = (page, fn, arg, timeout = 15000) => page.waitForFunction(fn, { timeout, polling: 50 }, arg);

function screenPixels(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('grumflax-intro').shadowRoot.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 200).data.filter((_, i) => i % 97 === 0));
  });
}

// The pixels of a canvas of the page's player (by id) that differ from a capture's poster.
function differingFromPoster(page, canvasId, poster) {
  return page.evaluate(pixelsDifferingFromPoster, ['grumflax-intro', canvasId, poster]);
}

function closingScreen(page) {
  return page.evaluate(() =>
    [...document.querySelector('grumflax-intro').shadowRoot.querySelectorAll('#text-rows > div')]
      .slice(0, 4)
      .map((row) => row.textContent.trimEnd()),
  );
}

// Every queue of entries the page passes to its audio side, kept (an init script).
function keepEntries() {
  window.testEntries = [];
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function keep(message, ...rest) {
    if (message?.type === 'entries') window.testEntries.push({ ...message, bytes: Array.from(message.bytes) });
    return post.call(this, message, ...rest);
  };
}

// The audio side (speaker-worklet.js with intro-speaker.wasm) given those entries and
// rendered offline for two seconds: its loudest sample and its sign changes.
async function renderOffline([entries, worklet, speaker]) {
  const context = new OfflineAudioContext(1, 2 * 48000, 48000);
  await context.audioWorklet.addModule(`/${worklet}`);
  const wasm = await (await fetch(`/${speaker}`)).arrayBuffer();
  const node = new AudioWorkletNode(context, 'intro-speaker', {
    numberOfInputs: 0,
    outputChannelCount: [1],
    processorOptions: { wasm, sound: { voice: 'speaker', volume: 100, muted: false } },
  });
  node.connect(context.destination);
  const ready = new Promise((resolve) => {
    node.port.onmessage = (event) => event.data.type === 'ready' && resolve();
  });
  for (const message of entries) node.port.postMessage({ ...message, bytes: new Uint8Array(message.bytes) });
  await ready;
  const samples = (await context.startRendering()).getChannelData(0);
  let peak = 0;
  let changes = 0;
  for (let i = 1; i < samples.length; ++i) {
    peak = Math.max(peak, Math.abs(samples[i]));
    if (samples[i] > 0 !== samples[i - 1] > 0) ++changes;
  }
  return { peak, changes };
}

test('in Firefox: the scene with sound, ESC, the closing screen, and again', async (t) => {
  const { page, problems } = await open(site.url, keepEntries);
  await until(page, () => window.introStatus?.ready);
  await page.click('pierce/#overlay');
  await until(page, () => window.introStatus.framesFinished > 20);
  const first = await screenPixels(page);
  await until(page, () => window.testEntries.length >= 10);
  const a = await status(page);
  const second = await screenPixels(page);
  assert.notDeepEqual(first, second, 'the picture moves on');

  // What the program queued, as the audio side sounds it.
  const entries = await page.evaluate(() => window.testEntries);
  const render = await browser.newPage();
  await render.goto(`${site.url}blank.html`);
  const sound = await render.evaluate(renderOffline, [
    entries, siteName('speaker-worklet.js'), siteName('intro-speaker.wasm'),
  ]);
  await render.close();
  assert.ok(sound.peak > 0.05, `loudest sample ${sound.peak}`);
  assert.ok(sound.changes > 100, `${sound.changes} sign changes in 2 s: a tune, not a click`);
  t.diagnostic(
    `Firefox: load to ready ${a.timings.ready.toFixed(0)} ms, click to first frame ` +
      `${(a.timings.firstFrame - a.timings.start).toFixed(0)} ms`,
  );

  await page.keyboard.press('Escape');
  await until(page, () => window.introStatus.ended);
  const rows = await closingScreen(page);
  assert.match(rows[0], /^Grumflax 64k intro, from the beginning, at least\. ARE YOU GRUMFLAX\?/);
  assert.match(rows[3], /^Disco DUCK and DIE!/);

  await page.click('pierce/#again');
  await until(page, () => window.introStatus.runs === 2 && window.introStatus.framesFinished > 10);
  assert.equal((await status(page)).ended, false);
  assert.deepEqual(problems, []);
  await page.close();
});

test('in Firefox: a link to a moment opens at its frame, paused, and plays on', async () => {
  const { page, problems } = await open(`${site.url}#frame=350&start=12:00:00.00&paused`);
  await until(page, () => window.introStatus?.ready);
  await page.click('pierce/#overlay');
  await until(page, () => window.introStatus.framesFinished === 350 && window.introStatus.paused);
  // The capture's frame 350 at noon is not among the posters; frame 700 is: run on to it.
  await page.goto(`${site.url}?again#frame=700&start=12:00:00.00&paused`);
  await until(page, () => window.introStatus?.ready);
  await page.click('pierce/#overlay');
  await until(page, () => window.introStatus.framesFinished === 700 && window.introStatus.paused && window.introStatus.retracesDrawn > 0);
  const differ = await differingFromPoster(page, 'screen', `${site.url}posters/frame-700.png`);
  assert.equal(differ, 0, "the capture's frame 700");
  await page.click('pierce/#overlay');
  await until(page, () => window.introStatus.framesFinished > 710 && !window.introStatus.paused);
  assert.deepEqual(problems, []);
  await page.close();
});

test('in Firefox: the player on a page of another site', async (t) => {
  const { page, problems } = await open(`${other.url}host.html`);
  await until(page, () => {
    const poster = document.getElementById('p').shadowRoot.getElementById('poster');
    return poster.complete && !poster.classList.contains('unloaded');
  });
  await page.click('pierce/#overlay');
  await until(page, () => document.getElementById('p').status?.framesFinished > 20);
  const { sound, firstFrame } = await page.evaluate(() => {
    const p = document.getElementById('p');
    return { sound: p.status.sound, firstFrame: p.status.timings.firstFrame - p.clickedAt };
  });
  t.diagnostic(`Firefox: a player on another site's page, first frame ${firstFrame.toFixed(0)} ms after the click`);
  assert.doesNotMatch(sound, /^no sound/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('in Firefox: a study link opens study mode at its frame', async () => {
  const { page, problems } = await open(`${site.url}index.html#study&start=12:00:00.00&frame=700`);
  await until(page, () => window.introStatus?.study?.frame === 700);
  assert.match(await page.evaluate(() => location.hash), /^#study&frame=700&start=12:00:00\.00/);
  const differ = await differingFromPoster(page, 'study-screen', `${site.url}posters/frame-700.png`);
  assert.equal(differ, 0, "study mode shows the capture's frame 700");
  assert.deepEqual(problems, []);
  await page.close();
});

// Headless Firefox on a machine without a graphics card has no WebGL2: there F4 says once
// that the look cannot show, and the picture stays; where it has WebGL2, the look's shader
// draws the CPU reference's picture.
test('in Firefox: the CRT look, or where WebGL2 is missing the note that says so once', async () => {
  const { page, problems } = await open(`${site.url}#frame=700&paused&start=12:00:00.00`);
  const results = await page.evaluate(crtLookAgainstReference,
    [`${site.url}${siteName('crt-look.js')}`, `${site.url}posters/frame-700.png`,
      [[1440, 1080, 'light'], [1600, 1200, 'full']]]);
  if (results === 'no WebGL2') {
    await until(page, () => window.introStatus?.ready, undefined, 30000);
    await page.keyboard.press('Enter');
    await until(page, () => window.introStatus.framesFinished === 700 && window.introStatus.paused,
      undefined, 60000);
    const note = () => document.querySelector('grumflax-intro').shadowRoot.getElementById('note').textContent;
    await page.keyboard.press('F4');
    await until(page, note, undefined, 30000);
    assert.match(await page.evaluate(note), /^crt: needs WebGL2/);
    assert.equal((await status(page)).framesFinished, 700, 'F4 is no program key');
  } else {
    assert.ok(Array.isArray(results), String(results));
    for (const r of results) {
      assert.ok(r.off <= r.pixels / 1000, `${r.size} ${r.level}: ${r.off} pixels off, worst ${r.worst}`);
    }
  }
  assert.deepEqual(problems, []);
  await page.close();
});
