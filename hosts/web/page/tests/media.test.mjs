// SPDX-License-Identifier: MIT
// The player as a script sees a <video>: its methods, properties and events, in the order a
// video gives them, run as one table in the page in Chromium and in Firefox ESR. A seek to a
// frame shows the capture's frame exactly.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchBrowser, launchFirefox } from './harness.mjs';

let site;
let chromium;
let firefox;

// The archive's page: one player, scripted, and a log of its media events.
const PAGE =
  '<!doctype html><html lang="en"><meta charset="utf-8"><title>scripted</title>' +
  '<link rel="icon" href="data:,"><main>' +
  '<grumflax-intro id="p" title="scripted" controls start="12:00:00.00" style="width:400px">' +
  '</grumflax-intro></main><script type="module" src="grumflax-intro.js"></script><script>' +
  'window.events = [];' +
  "for (const name of ['play', 'pause', 'playing', 'seeking', 'seeked', 'timeupdate', " +
  "'volumechange', 'ended']) document.getElementById('p').addEventListener(name, () => " +
  'window.events.push(name));</script>';

before(async () => {
  site = await serveSite({ pages: { '/scripted.html': PAGE } });
  [chromium, firefox] = await Promise.all([launchBrowser(), launchFirefox()]);
});

after(async () => {
  await chromium?.close();
  await firefox?.close();
  await site?.close();
});

// Runs in the page: the behaviours in order, each a step on the one player; returns what
// went wrong (empty when all held). `poster` is the capture's frame 700 from noon.
async function behaviours(poster) {
  const p = document.getElementById('p');
  const failures = [];
  const until = async (what, fn, ms = 15000) => {
    const end = performance.now() + ms;
    while (!fn()) {
      if (performance.now() > end) throw new Error(`never: ${what}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  };
  // The media events since the last look, timeupdate kept only where it is asked for.
  const take = (keepTimeUpdates = false) =>
    window.events.splice(0).filter((e) => keepTimeUpdates || e !== 'timeupdate');
  const throws = (fn) => {
    try {
      fn();
      return false;
    } catch (error) {
      return error instanceof RangeError;
    }
  };
  const shownDiffering = async () => {
    const shown = p.shadowRoot.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    const image = new Image();
    image.src = poster;
    await image.decode();
    const still = new OffscreenCanvas(320, 200).getContext('2d');
    still.drawImage(image, 0, 0);
    const expected = still.getImageData(0, 0, 320, 200).data;
    let differ = 0;
    for (let i = 0; i < expected.length; ++i) if (shown[i] !== expected[i]) ++differ;
    return differ;
  };
  const steps = [
    ['before play it is paused at no frame, with no end and no duration', async () =>
      p.paused && !p.ended && p.frame === 0 && p.currentTime === 0 && p.duration === Infinity],
    ['the volume and the mute before it is loaded', async () => p.volume === 1 && p.muted === false],
    ['play() resolves, then play and playing come in that order', async () => {
      await p.play();
      await until('playing', () => window.events.includes('playing'));
      return JSON.stringify(take()) === '["play","playing"]' && !p.paused;
    }],
    ['timeupdate comes while it plays, and currentTime is the frame\'s time', async () => {
      await until('two timeupdates', () => window.events.filter((e) => e === 'timeupdate').length >= 2);
      take(true);
      const frame = p.frame;
      return frame > 1 && Math.abs(p.currentTime - (frame - 1) / 35) < 1 / 35;
    }],
    ['pause() gives timeupdate then pause, and the frame holds', async () => {
      take(true);
      p.pause();
      const events = JSON.stringify(take(true));
      // The frame under way is finished, then held.
      await until('held', () => p.status.held);
      const held = p.frame;
      await new Promise((r) => setTimeout(r, 300));
      return events === '["timeupdate","pause"]' && p.paused && p.frame === held;
    }],
    ['pause() while paused gives nothing', async () => {
      p.pause();
      return take(true).length === 0;
    }],
    ['a seek to frame 700 gives seeking, timeupdate, seeked, and holds on it', async () => {
      p.frame = 700;
      await until('seeked', () => window.events.includes('seeked'));
      return JSON.stringify(take(true)) === '["seeking","timeupdate","seeked"]' && p.paused && p.frame === 700;
    }],
    ['the frame sought is the capture\'s frame 700, to the pixel', async () => {
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return (await shownDiffering()) === 0;
    }],
    ['currentTime at frame 700 is 699/35 s', async () => Math.abs(p.currentTime - 699 / 35) < 1e-9],
    ['currentTime = 30 goes to frame 1051 (30 s at 35 frames a second)', async () => {
      p.currentTime = 30;
      await until('seeked', () => window.events.includes('seeked'));
      take(true);
      return p.frame === 1051 && p.paused;
    }],
    ['play() from a seek plays on from there: play, playing', async () => {
      await p.play();
      await until('playing', () => window.events.includes('playing'));
      return JSON.stringify(take()) === '["play","playing"]' && p.frame >= 1051;
    }],
    ['a seek while playing goes on playing: seeking, seeked, playing', async () => {
      p.frame = 100;
      await until('playing again', () => window.events.includes('playing'));
      return JSON.stringify(take()) === '["seeking","seeked","playing"]' && !p.paused && p.frame >= 100;
    }],
    ['volume = 0.5 gives volumechange and the strip shows 50', async () => {
      p.volume = 0.5;
      const strip = Number(p.shadowRoot.getElementById('sound-volume').value);
      return JSON.stringify(take()) === '["volumechange"]' && p.volume === 0.5 && strip === 50;
    }],
    ['muted = true gives volumechange and mutes', async () => {
      p.muted = true;
      return JSON.stringify(take()) === '["volumechange"]' && p.muted;
    }],
    ['a volume outside 0..1, a frame of 0 and a negative time are refused', async () =>
      throws(() => (p.volume = 2)) && throws(() => (p.frame = 0)) && throws(() => (p.currentTime = -1)) &&
      p.volume === 0.5],
    ['the end gives timeupdate, pause and ended, and ended is true', async () => {
      take(true);
      p.shadowRoot.getElementById('end').click();
      await until('ended', () => window.events.includes('ended'));
      const order = take(true).filter((e, i, all) => e !== 'timeupdate' || all[i + 1] === 'pause');
      return JSON.stringify(order) === '["timeupdate","pause","ended"]' && p.ended && p.paused;
    }],
    ['play() after the end runs it again from the start', async () => {
      await p.play();
      await until('playing', () => window.events.includes('playing'));
      return JSON.stringify(take()) === '["play","playing"]' && !p.ended && !p.paused;
    }],
  ];
  for (const [name, step] of steps) {
    try {
      if (!(await step())) failures.push(`${name} (events ${JSON.stringify(window.events)}, frame ${p.frame})`);
    } catch (error) {
      failures.push(`${name}: ${error.message}`);
    }
  }
  return failures;
}

const BROWSERS = {
  Chromium: async (url) => {
    const page = await chromium.newPage({ viewport: { width: 800, height: 600 } });
    await page.goto(url);
    await page.waitForFunction(() => customElements.get('grumflax-intro'));
    return { run: (arg) => page.evaluate(behaviours, arg), close: () => page.close() };
  },
  'Firefox ESR': async (url) => {
    const page = await firefox.newPage();
    await page.goto(url);
    await page.waitForFunction(() => customElements.get('grumflax-intro'));
    return { run: (arg) => page.evaluate(behaviours, arg), close: () => page.close() };
  },
};

for (const [name, open] of Object.entries(BROWSERS)) {
  test(`${name}: the player's methods, properties and events are a video's`, async () => {
    const page = await open(`${site.url}scripted.html`);
    const failures = await page.run(`${site.url}posters/frame-700.png`);
    assert.deepEqual(failures, []);
    await page.close();
  });
}
