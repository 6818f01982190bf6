// SPDX-License-Identifier: MIT
// The picture on the glass in Debian's Chromium: at a size of 1440x1080 device pixels the
// sharp scale gives each of the captured frame's pixels its exact share of every device pixel
// (only the edges blend), F6 gives crisp whole multiples and is remembered, and the present
// record, on a clock the test runs itself, holds every frame the pattern of the rate the page
// measured, slipping no more often than the rate's fraction implies.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { inflateSync } from 'node:zlib';
import path from 'node:path';
import { withSiteAndBrowser, siteDir } from './harness.mjs';

let site;
let browser;
withSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

// An 8-bit RGB, RGBA or palette PNG as { width, height, rgb(x, y) }.
function decodePng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  let palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, '8 bits a channel');
      channels = { 2: 3, 3: 1, 6: 4 }[body[9]];
      assert.ok(channels, `colour type ${body[9]}`);
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = (x + predicted) & 255;
    }
  }
  return {
    width,
    height,
    rgb: (x, y) => palette
      ? [0, 1, 2].map((k) => palette[pixels[y * width + x] * 3 + k])
      : [0, 1, 2].map((k) => pixels[(y * width + x) * channels + k]),
  };
}

// Along one axis of `source` pixels over `target`: for each device pixel, the source pixels it
// covers and the share of it each takes (worked out in reals from the geometry).
function shares(source, target) {
  const step = source / target;
  return Array.from({ length: target }, (_, d) => {
    const begin = d * step;
    const end = begin + step;
    const parts = [];
    for (let s = Math.floor(begin); s < end && s < source; ++s) {
      parts.push([s, (Math.min(end, s + 1) - Math.max(begin, s)) / step]);
    }
    return parts;
  });
}

// The device pixels of `shot` (the picture canvas) that differ by more than 3 levels from
// the exact share-weighted blend of `frame`'s pixels; the first few of them, and how many
// blend at all.
function offTheSharpScale(shot, frame) {
  const across = shares(320, shot.width);
  const down = shares(200, shot.height);
  const off = [];
  let blended = 0;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const want = [0, 0, 0];
      for (const [sy, wy] of down[y]) {
        for (const [sx, wx] of across[x]) {
          const c = frame.rgb(sx, sy);
          for (let k = 0; k < 3; ++k) want[k] += c[k] * wx * wy;
        }
      }
      const got = shot.rgb(x, y);
      if (across[x].length > 1 || down[y].length > 1) blended += 1;
      if (got.some((v, k) => Math.abs(v - want[k]) > 3)) off.push([x, y, got, want.map(Math.round)]);
    }
  }
  return { off: off.slice(0, 5), count: off.length, blended };
}

// Crisp: `across` x `down` device pixels for each of the frame's pixels, centred, black round.
function offTheCrispScale(shot, frame, across, down) {
  const left = Math.trunc((shot.width - 320 * across) / 2);
  const top = Math.trunc((shot.height - 200 * down) / 2);
  let count = 0;
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const sx = Math.floor((x - left) / across);
      const sy = Math.floor((y - top) / down);
      const inside = sx >= 0 && sx < 320 && sy >= 0 && sy < 200;
      const want = inside ? frame.rgb(sx, sy) : [0, 0, 0];
      if (shot.rgb(x, y).some((v, k) => v !== want[k])) count += 1;
    }
  }
  return count;
}

// The picture's screenshot, taken again until `settled` holds or 10 s have gone by: a loaded
// machine may draw the change a few frames late. The last one is returned either way, for the
// checks to say what is wrong with it.
async function settledShot(page, settled) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const shot = decodePng(await page.locator('#picture').screenshot());
    if (settled(shot) || Date.now() > deadline) return shot;
    await page.waitForTimeout(200);
  }
}

test('at 1440x1080 each screen pixel keeps its size: sharp blends only its edges; F6 gives crisp, remembered', async () => {
  const page = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(`${site.url}#frame=700&paused&start=12:00:00.00`);
  await page.waitForFunction(() => window.introStatus?.ready, null, { timeout: 15000 });
  // Started by a key: no pointer over the picture, so nothing lies over it.
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    () => window.introStatus.framesFinished === 700 && window.introStatus.paused &&
      window.introStatus.retracesDrawn > 0,
    null, { timeout: 60000 });
  // Held on a frame, the player shows its prompt over the picture: taken away for the shot.
  await page.evaluate(() => {
    document.querySelector('grumflax-intro').shadowRoot.getElementById('overlay').style.display = 'none';
  });
  const frame = decodePng(await readFile(path.join(siteDir, 'posters/frame-700.png')));
  const sharp = await settledShot(page, (shot) =>
    shot.width === 1440 && offTheSharpScale(shot, frame).count === 0);
  assert.deepEqual([sharp.width, sharp.height], [1440, 1080], 'the picture at the display\'s pixels');
  const result = offTheSharpScale(sharp, frame);
  assert.equal(result.count, 0, `off the sharp scale: ${JSON.stringify(result.off)}`);
  assert.ok(result.blended > 0);

  await page.keyboard.press('F6');
  await page.waitForFunction(() =>
    document.querySelector('grumflax-intro').shadowRoot.getElementById('note').textContent === 'scaling: crisp');
  const crisp = await settledShot(page, (shot) => offTheCrispScale(shot, frame, 4, 5) === 0);
  assert.equal(offTheCrispScale(crisp, frame, 4, 5), 0, 'crisp: 4 x 5 device pixels a pixel');
  assert.equal(await page.evaluate(() => localStorage.getItem('grumflax-intro-scaling')), 'crisp');
  await page.evaluate(() => localStorage.removeItem('grumflax-intro-scaling'));
  assert.deepEqual(problems, []);
  await page.context().close();
});

test('the present record holds the pattern of the rate it measured, slipping no more than its fraction gives', async () => {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // The page's clock is the test's: its animation frames come every 16 ms of it, whatever
  // the machine is doing, so the record is the rule's alone. Without sound the music's timer
  // runs on that clock too.
  await page.addInitScript(() => {
    delete window.AudioContext;
  });
  await page.clock.install();
  await page.goto(site.url);
  const status = () => page.evaluate(() => window.introStatus && { ...window.introStatus });
  for (let i = 0; i < 300 && !(await status())?.ready; ++i) await page.clock.runFor(50);
  await page.keyboard.press('Enter');
  for (let i = 0; i < 20; ++i) await page.clock.runFor(1000);
  const record = (await page.evaluate(() => window.introStatus.presentLog())).split('\n');
  const measured = record.find((line) => line.startsWith('# measured '));
  assert.ok(measured, record.slice(0, 5).join('\n'));
  const [, rate, whole, holdsText] = measured.match(/^# measured ([\d.]+) Hz: the pattern of (\d+) Hz \(([\d,]+)\)/);
  const pattern = holdsText.split(',').map(Number);
  const cycle = pattern.reduce((a, b) => a + b, 0);
  const drift = Math.abs(Number(rate) - Number(whole));
  // The lines after the rate was measured: the refresh each picture went out at.
  const lines = record.slice(record.indexOf(measured) + 1).filter((line) => line.startsWith('t_ns='));
  const refreshes = lines.map((line) => Number(line.match(/refresh=(\d+)/)[1]));
  const frames = lines.map((line) => Number(line.match(/frame=(\d+)/)[1]));
  const retraces = lines.map((line) => Number(line.match(/retrace=(\d+)/)[1]));
  const holds = refreshes.slice(1).map((r, i) => r - refreshes[i]);
  assert.ok(holds.length > 300, `${holds.length} pictures`);
  // Every frame, in order (a picture of the emulated display while the program was late
  // carries the frame before it).
  for (let i = 1; i < frames.length; ++i) {
    assert.ok(frames[i] - frames[i - 1] === 0 || frames[i] - frames[i - 1] === 1,
      `frame ${frames[i]} after ${frames[i - 1]}`);
  }
  // Where the program kept its pace (each frame two retraces after the one before), each
  // frame is held a count of the pattern, and each cycle of the pattern's frames takes its
  // refreshes, but for one refresh more or less around a slip. A frame the program itself
  // finished late is no fault of the display's cadence, and its stretch is left out.
  const paced = (from, to) => {
    for (let i = from + 1; i <= to; ++i) if (retraces[i] - retraces[i - 1] !== 2) return false;
    return true;
  };
  let kept = 0;
  for (const [n, hold] of holds.entries()) {
    if (!paced(Math.max(0, n - 1), Math.min(lines.length - 1, n + 2))) continue;
    kept += 1;
    assert.ok(pattern.includes(hold), `a hold of ${hold} in ${holdsText}: ${lines.slice(Math.max(0, n - 3), n + 3).join(' | ')}`);
  }
  assert.ok(kept > holds.length / 2, `${kept} of ${holds.length} frames kept their pace`);
  const slips = [];
  for (let n = 0; n + pattern.length <= holds.length; ++n) {
    if (!paced(Math.max(0, n - 1), Math.min(lines.length - 1, n + pattern.length + 1))) continue;
    const sum = holds.slice(n, n + pattern.length).reduce((a, b) => a + b, 0);
    assert.ok(Math.abs(sum - cycle) <= 1, `frames from ${n}: ${sum} refreshes`);
    if (sum !== cycle && (slips.length === 0 || n > slips[slips.length - 1] + pattern.length)) slips.push(n);
  }
  // No more slips than the rate's fraction gives (their spacing is held exactly by the
  // rule's own test, tests/timing/display_cadence_test.cpp).
  const seconds = (refreshes[refreshes.length - 1] - refreshes[0]) / Number(rate);
  assert.ok(slips.length <= seconds * drift + 1.5, `${slips.length} slips in ${seconds} s at ${rate} Hz`);
  assert.deepEqual(problems, []);
  await page.context().close();
});
