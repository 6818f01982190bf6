// SPDX-License-Identifier: MIT
// The sound's controls on the page in Debian's Chromium: the strip and the keys F7..F10 set
// the audio side's sound and never reach the program, the settings come back after a
// reload, a bad saved value falls back to its default with one warning, and the strip
// fades when the pointer is still.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withSiteAndBrowser, openPage, introStatus } from './harness.mjs';

let site;
let browser;
withSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

// The settings as the strip shows them, and as localStorage holds them.
function shown(page) {
  return page.evaluate(() => ({
    voice: document.querySelector('grumflax-intro').shadowRoot.getElementById('sound-voice').textContent,
    volume: Number(document.querySelector('grumflax-intro').shadowRoot.getElementById('sound-volume').value),
    muted: document.querySelector('grumflax-intro').shadowRoot.getElementById('sound-mute').textContent === 'unmute',
  }));
}
async function saved(page) {
  return JSON.parse(await page.evaluate(() => localStorage.getItem('intro.sound')));
}

async function started(beforeLoad) {
  const opened = await openPage(browser, site.url, { beforeLoad });
  await opened.page.click('#overlay');
  await opened.page.waitForFunction(
    () => window.introStatus.sound === 'running' && window.introStatus.musicEntriesTaken > 5,
    null,
    { timeout: 10000 },
  );
  return opened;
}

test('the sound keys set the sound, never reach the program, and are remembered', async () => {
  const { page, problems } = await started();
  const before = await introStatus(page);
  assert.deepEqual(await shown(page), { voice: 'speaker', volume: 100, muted: false });
  assert.ok(before.audioPeak > 0.05, `loudest sample: ${before.audioPeak}`);

  for (const key of ['F8', 'F8', 'F10', 'F7', 'b']) await page.keyboard.press(key);
  assert.equal(await page.textContent('#sound-note'), 'muted');
  // Two reports of the audio side after the ramp: the last is silence, the music goes on.
  await page.waitForTimeout(400);
  const muted = await introStatus(page);
  // The program took the b, and none of F7..F10 (scan codes 0x41..0x44).
  assert.deepEqual(muted.keysTaken.at(-1), [98, 0x30]);
  for (const [, scan] of muted.keysTaken) assert.ok(scan < 0x41 || scan > 0x44, `scan ${scan}`);
  assert.deepEqual(await shown(page), { voice: 'clean', volume: 80, muted: true });
  assert.deepEqual(await saved(page), { voice: 'clean', volume: 80, muted: true });
  assert.equal(muted.audioLastPeak, 0);
  assert.ok(muted.musicEntriesTaken > before.musicEntriesTaken, 'the music plays on');
  assert.equal(muted.ended, false);

  // The strip's own controls: the slider unmutes, as a volume key does.
  await page.mouse.move(400, 300);
  await page.fill('#sound-volume', '35');
  assert.deepEqual(await shown(page), { voice: 'clean', volume: 35, muted: false });
  await page.click('#sound-voice');
  // The next report of the audio side that has sound in it (the tune has rests, so a
  // report may be silent; a loaded machine may take a while for one).
  const peak = await (
    await page.waitForFunction(() => window.introStatus.audioLastPeak || false, null, {
      timeout: 5000,
    })
  ).jsonValue();
  assert.deepEqual(await saved(page), { voice: 'speaker', volume: 35, muted: false });
  assert.ok(peak > 0, 'sound again');
  // Volume 35 is 32.5 dB down: far below the full level's loudest sample.
  assert.ok(peak < 0.1 * before.audioPeak, `${peak}`);

  await page.reload();
  await page.waitForFunction(() => window.introStatus && window.introStatus.ready);
  assert.deepEqual(await shown(page), { voice: 'speaker', volume: 35, muted: false });
  assert.deepEqual(problems, []);
  await page.close();
});

// The keys act by the program's rules, which the page takes from its module: the same
// table as the desktop's (tests/sound/sound_controls_test.cpp), seen on the strip.
test('the sound keys do what the desktop keys do, and say so', async () => {
  const cases = [
    ['F7', { voice: 'speaker', volume: 100, muted: false }, { muted: true }, 'muted'],
    ['F7', { voice: 'clean', volume: 40, muted: true }, { muted: false }, 'sound on, volume 40 %'],
    ['F8', { voice: 'speaker', volume: 5, muted: true }, { volume: 0, muted: false }, 'volume 0 %'],
    ['F9', { voice: 'clean', volume: 95, muted: false }, { volume: 100 }, 'volume 100 %'],
    ['F10', { voice: 'speaker', volume: 30, muted: true }, { voice: 'clean' }, 'voice: clean'],
    ['F10', { voice: 'clean', volume: 30, muted: false }, { voice: 'speaker' }, 'voice: speaker'],
  ];
  const { page, problems } = await openPage(browser, site.url);
  for (const [key, before, changes, note] of cases) {
    await page.evaluate((settings) => localStorage.setItem('intro.sound', JSON.stringify(settings)), before);
    await page.reload();
    await page.waitForFunction(() => window.introStatus && window.introStatus.ready);
    await page.keyboard.press(key);
    const after = { ...before, ...changes };
    assert.equal(await page.textContent('#sound-note'), note, key);
    assert.deepEqual(await shown(page), after, key);
    assert.deepEqual(await saved(page), after, key);
  }
  // A key of none of the controls leaves the settings as they were.
  for (const other of ['F1', 'F4', 'F6', 'F12']) await page.keyboard.press(other);
  assert.deepEqual(await saved(page), { voice: 'speaker', volume: 30, muted: false });
  // The window's own keys (F4, F6) are no host keys here: none of them goes fullscreen.
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a bad saved setting falls back to its default with one warning', async () => {
  const { page, problems } = await openPage(browser, site.url, {
    beforeLoad: () => {
      localStorage.setItem('intro.sound', '{"voice":"loud","volume":60,"muted":false}');
      window.warnings = [];
      const warn = console.warn.bind(console);
      console.warn = (...args) => {
        window.warnings.push(args.join(' '));
        warn(...args);
      };
    },
  });
  assert.deepEqual(await shown(page), { voice: 'speaker', volume: 60, muted: false });
  const warnings = await page.evaluate(() => window.warnings);
  assert.equal(warnings.length, 1, warnings.join('\n'));
  assert.match(warnings[0], /voice "loud"/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the strip shows while the pointer moves and fades when it is still', async () => {
  const { page } = await started();
  const opacity = () =>
    page.evaluate(() => Number(getComputedStyle(document.querySelector('grumflax-intro').shadowRoot.getElementById('sound-strip')).opacity));
  await page.mouse.move(300, 300);
  await page.mouse.move(320, 310);
  await page.waitForTimeout(600);
  assert.equal(await opacity(), 1);
  await page.waitForTimeout(2800);
  assert.equal(await opacity(), 0);
  await page.close();
});
