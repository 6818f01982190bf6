// SPDX-License-Identifier: MIT
// The page as people use it: sound that comes back after the audio device stood still or
// came late, a click made while the page still loads, a phone (tap to start, the touch end,
// no swipe away), the keys after the end and a second run, what the page says when it runs
// silent or cannot load, and its icon.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  withSiteAndBrowser,
  openPage,
  closePage,
  introStatus,
  keepAudioContexts,
  textScreenRuns,
  INSECURE_HOST,
} from './harness.mjs';

let site;
let browser;
withSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

function waitFor(page, predicate, timeout = 10000, argument = null) {
  return page.waitForFunction(predicate, argument, { timeout });
}

// The closing screen's first row, as the program writes it.
async function closingScreenShows(page) {
  const rows = await textScreenRuns(page);
  return rows.length > 0 && rows[0].map(([text]) => text).join('').includes('Grumflax 64k intro');
}

// Whether the page's own keydown handling prevented the default of a key pressed now.
function keyPrevented(page, key) {
  return page.evaluate((key) => {
    const event = new KeyboardEvent('keydown', { key, code: key, bubbles: true, cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  }, key);
}

function displayStyle(page, property) {
  return page.evaluate(
    (property) => getComputedStyle(document.querySelector('grumflax-intro').shadowRoot.getElementById('display'))[property],
    property,
  );
}

async function boxOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  assert.ok(box, `${selector} is shown`);
  return box;
}

test('sound comes back after the audio clock stood still for 3 s, in step', async () => {
  const { page, problems } = await openPage(browser, site.url, { beforeLoad: keepAudioContexts });
  await page.click('#overlay');
  await waitFor(page, () => {
    const s = window.introStatus;
    return s.sound === 'running' && s.musicEntriesTaken > 10;
  });

  await page.evaluate(() => window.testAudioContexts[0].suspend());
  await page.waitForTimeout(3000);
  const during = await introStatus(page);
  assert.equal(during.sound, 'waiting for the audio clock');
  assert.match(await page.textContent('#note'), /waiting for the audio device/);
  assert.equal(await page.isVisible('#note'), true);
  const framesBefore = during.framesFinished;
  await page.waitForTimeout(300);
  assert.ok((await introStatus(page)).framesFinished > framesBefore, 'the scene goes on');

  await page.evaluate(() => {
    window.testResumedAt = performance.now();
    return window.testAudioContexts[0].resume();
  });
  // Within a second the speaker sounds again, from the handed-over queue.
  await waitFor(
    page,
    () => {
      const s = window.introStatus;
      return s.sound === 'running' && s.handovers === 1 && s.audioLastPeak > 0.05;
    },
    1000,
  );
  const back = await introStatus(page);
  assert.equal(await page.isVisible('#note'), false, 'the note goes when the sound is back');
  await page.waitForTimeout(1000);
  const later = await introStatus(page);
  assert.ok(
    later.musicEntriesTaken > back.musicEntriesTaken,
    `the music goes on: ${back.musicEntriesTaken} then ${later.musicEntriesTaken} entries taken`,
  );
  assert.ok(later.audioTicks > back.audioTicks);

  await page.keyboard.press('Escape');
  await waitFor(page, () => window.introStatus.ended, 5000);
  assert.ok(await closingScreenShows(page));
  assert.deepEqual(problems, []);
  await closePage(page);
});

test('an audio device that takes 2 s to start is waited for, not given up', async () => {
  const { page, problems } = await openPage(browser, site.url, {
    beforeLoad: () => {
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function slowResume() {
        return new Promise((done) => setTimeout(done, 2000)).then(() => resume.call(this));
      };
    },
  });
  await page.click('#overlay');
  // The scene runs meanwhile: frames go by while the sound still waits for its clock (polled,
  // as a loaded machine may take a while to draw its first ones).
  await waitFor(page, () => {
    const s = window.introStatus;
    return s.sound === 'waiting for the audio clock' && s.framesFinished > 20;
  }, 10000);
  await waitFor(page, () => {
    const s = window.introStatus;
    return s.sound === 'running' && s.audioLastPeak > 0.05;
  });
  assert.equal(await page.isVisible('#note'), false);
  assert.deepEqual(problems, []);
  await closePage(page);
});

test('a click while the page still loads starts the intro once it is ready', async () => {
  let release;
  const held = new Promise((resolve) => (release = resolve));
  const { page, problems } = await openPage(browser, site.url, {
    ready: false,
    route: async (route) => {
      if (route.request().url().endsWith('/intro-core.wasm')) await held;
      await route.continue();
    },
  });
  await page.waitForSelector('#overlay');
  assert.match(await page.textContent('#prompt'), /loading/);
  const { x, y, width, height } = await boxOf(page, '#overlay');
  await page.mouse.click(x + width / 2, y + height / 2);
  assert.match(await page.textContent('#prompt'), /starting/);
  assert.equal((await page.evaluate(() => window.introStatus?.started)) ?? false, false);

  release();
  await waitFor(page, () => window.introStatus.framesFinished > 10);
  const status = await introStatus(page);
  assert.equal(status.runs, 1, 'one click, one start');
  assert.equal(await page.isVisible('#overlay'), false);
  await waitFor(page, () => window.introStatus.sound === 'running', 5000);
  assert.deepEqual(problems, []);
  await closePage(page);
});

test('on a phone: tap to start, no swipe away, the end control, tap to restart', async () => {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto('about:blank');
  await page.goto(site.url);
  await waitFor(page, () => window.introStatus && window.introStatus.ready, 15000);
  assert.match(await page.textContent('#overlay'), /tap to start/);
  assert.match(await page.textContent('#overlay'), /button ends the scene/);

  await page.tap('#overlay');
  await waitFor(page, () => window.introStatus.framesFinished > 10);
  assert.equal((await introStatus(page)).started, true);
  for (const control of ['#end', '#fullscreen']) {
    const box = await boxOf(page, control);
    assert.ok(box.width >= 44 && box.height >= 44, `${control}: ${box.width}x${box.height}`);
    assert.ok(box.x >= 0 && box.x + box.width <= 390 && box.y + box.height <= 844);
  }

  // A swipe in from the left edge, as the browser's back gesture: the page stops it.
  assert.equal(
    await page.evaluate(() => getComputedStyle(document.documentElement).overscrollBehaviorX),
    'none',
  );
  assert.equal(await displayStyle(page, 'touchAction'), 'none');
  await page.evaluate(() => {
    window.testMoves = [];
    window.addEventListener('touchmove', (e) => window.testMoves.push(e.defaultPrevented));
  });
  const cdp = await context.newCDPSession(page);
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  await touch('touchStart', [{ x: 1, y: 400 }]);
  for (let x = 20; x <= 300; x += 40) {
    await touch('touchMove', [{ x, y: 400 }]);
  }
  await touch('touchEnd', []);
  await page.waitForTimeout(500);
  assert.equal(page.url(), site.url, 'still on the page');
  const moves = await page.evaluate(() => window.testMoves);
  assert.ok(moves.length > 0 && moves.every((prevented) => prevented), `moves: ${moves}`);
  assert.equal((await introStatus(page)).ended, false);

  await page.tap('#end');
  await waitFor(page, () => window.introStatus.ended, 5000);
  assert.ok(await closingScreenShows(page));
  assert.equal(await page.isVisible('#end'), false);
  assert.equal(await page.isVisible('#again'), true);

  await page.tap('#again');
  await waitFor(page, () => {
    const s = window.introStatus;
    return s.runs === 2 && s.framesFinished > 10;
  });
  assert.equal(await page.isVisible('#screen'), true, 'the scene again');
  await context.close();
});

test('the browser keeps its keys at the start and the end; then a key starts afresh', async () => {
  const { page, problems } = await openPage(browser, site.url);
  // The start overlay is a button with its words, the first stop of Tab; the controls the
  // next, left to right as they are seen (the study control first).
  assert.equal(await page.evaluate(() => document.querySelector('grumflax-intro').shadowRoot.activeElement?.id), 'overlay');
  assert.equal(await page.getAttribute('#overlay', 'type'), 'button');
  assert.match(await page.textContent('#overlay'), /ESC .* ends the scene/);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.querySelector('grumflax-intro').shadowRoot.activeElement?.id), 'study-open');
  for (const key of ['F5', 'F12', 'Tab', 'Escape']) {
    assert.equal(await keyPrevented(page, key), false, `${key} at the start`);
  }
  assert.equal((await introStatus(page)).started, false, 'F5 does not start the intro');

  // Enter works the focused control; back on the start button it starts.
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.querySelector('grumflax-intro').shadowRoot.activeElement?.id), 'overlay');
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.introStatus.framesFinished > 10);
  // The pointer hides over the scene once it stands still.
  await page.mouse.move(400, 300);
  await page.mouse.move(401, 301);
  assert.equal(await displayStyle(page, 'cursor'), 'auto');
  await waitFor(page, () => getComputedStyle(document.querySelector('grumflax-intro').shadowRoot.getElementById('display')).cursor === 'none');

  await page.keyboard.press('Escape');
  await waitFor(page, () => window.introStatus.ended, 5000);
  assert.ok(await closingScreenShows(page));
  for (const key of ['F5', 'F12', 'Tab', 'Escape']) {
    assert.equal(await keyPrevented(page, key), false, `${key} on the closing screen`);
  }
  assert.equal((await introStatus(page)).runs, 1, 'those keys do not start it again');

  await page.keyboard.press('Space');
  await waitFor(page, () => {
    const s = window.introStatus;
    return s.runs === 2 && s.framesFinished > 10;
  });
  const second = await introStatus(page);
  assert.equal(second.ended, false);
  assert.equal(await page.isVisible('#screen'), true);
  assert.equal(await page.isVisible('#again'), false);
  await waitFor(page, () => window.introStatus.sound === 'running', 5000);
  await page.keyboard.press('Escape');
  await waitFor(page, () => window.introStatus.ended, 5000);
  assert.ok(await closingScreenShows(page), 'the second run ends as the first');
  assert.deepEqual(problems, []);
  await page.close();
});

// What is missing, how it is taken away, and what the note says.
const SILENT_CASES = [
  {
    what: 'Web Audio',
    beforeLoad: () => {
      delete window.AudioContext;
    },
    note: /No sound: this browser has no Web Audio/,
  },
  {
    what: 'AudioWorklet',
    beforeLoad: () => {
      delete window.AudioWorkletNode;
    },
    note: /No sound: this browser has no AudioWorklet/,
  },
  {
    what: 'a secure origin',
    insecure: true,
    note: /No sound: sound needs a secure origin \(https, or localhost\)/,
  },
  {
    what: 'intro-speaker.wasm',
    missing: '/intro-speaker.wasm',
    note: /intro-speaker\.wasm could not be loaded/,
  },
  {
    // The worklet's fetch passes no route of the page's: the page asks for a file that the
    // server does not have.
    what: 'speaker-worklet.js',
    beforeLoad: () => {
      const addModule = AudioWorklet.prototype.addModule;
      AudioWorklet.prototype.addModule = function addMissing(url, options) {
        return addModule.call(this, `missing/${url}`, options);
      };
    },
    note: /speaker-worklet\.js could not be loaded/,
  },
];

test('without sound a note says why, the audio context is closed and the scene runs', async (t) => {
  for (const c of SILENT_CASES) {
    await t.test(`without ${c.what}`, async () => {
      const url = c.insecure ? site.url.replace('127.0.0.1', INSECURE_HOST) : site.url;
      const { page } = await openPage(browser, url, {
        beforeLoad: `(${keepAudioContexts})(); (${c.beforeLoad || (() => {})})();`,
        route: (route) =>
          c.missing && route.request().url().endsWith(c.missing)
            ? route.fulfill({ status: 404 })
            : route.continue(),
      });
      assert.equal(await page.isVisible('#note'), true, 'said on the start screen');
      assert.match(await page.textContent('#note'), c.note);
      await page.click('#overlay');
      await waitFor(page, () => window.introStatus.framesFinished > 20);
      const status = await introStatus(page);
      assert.match(status.sound, /^no sound/);
      const states = await page.evaluate(() =>
        (window.testAudioContexts || []).map((context) => context.state),
      );
      assert.ok(states.every((state) => state === 'closed'), `audio contexts: ${states}`);
      await closePage(page);
    });
  }
});

test('a core that cannot be loaded is said in words a person understands', async (t) => {
  // The program itself, and the glue that the page's script imports.
  for (const missing of ['/intro-core.wasm', '/intro-core.js']) {
    await t.test(`without ${missing}`, async () => {
      const { page } = await openPage(browser, site.url, {
        ready: false,
        route: (route) =>
          route.request().url().endsWith(missing)
            ? route.fulfill({ status: 404 })
            : route.continue(),
      });
      await waitFor(page, () => /not be loaded/.test(document.querySelector('grumflax-intro').shadowRoot.getElementById('prompt').textContent));
      const text = await page.textContent('#overlay');
      assert.match(text, /The intro could not be loaded\. Reload the page to try again\./);
      assert.doesNotMatch(text, /wasm|abort|Aborted|RuntimeError|undefined/i);
      await page.mouse.click(400, 300);
      await page.waitForTimeout(200);
      assert.notEqual(await page.evaluate(() => window.introStatus?.started), true);
      await closePage(page);
    });
  }
});

test('the icon is the face on a transparent square', async () => {
  const { page } = await openPage(browser, site.url);
  const href = await page.getAttribute('link[rel=icon]', 'href');
  const icon = await page.evaluate(async (href) => {
    const image = new Image();
    image.src = href;
    await image.decode();
    const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const at = (x, y) => [...context.getImageData(x, y, 1, 1).data];
    const [width, height] = [image.naturalWidth, image.naturalHeight];
    return { width, height, corner: at(0, 0), centre: at(width >> 1, (height >> 1) - 1) };
  }, href);
  // The program's own icon at 32 pixels.
  assert.equal(icon.width, 32);
  assert.equal(icon.height, 32);
  assert.equal(icon.corner[3], 0, 'transparent around the face');
  const [r, g, b, a] = icon.centre;
  assert.ok(a === 255 && r > g && g > b, `skin at the centre: ${icon.centre}`);
  assert.match(await page.textContent('noscript'), /The intro needs JavaScript and WebAssembly/);
  await closePage(page);
});
