// SPDX-License-Identifier: MIT
// <grumflax-intro> on a page of another site, in Debian's Chromium: the host page (the
// example gallery.html among them) and the player's files come from two servers (two
// origins). Until played a player costs its
// script and its poster; one plays at a time on one audio context; a moment opens at the
// capture's exact frame, and its link opens it again; the iframe embed; a phone without
// the fullscreen API, turned.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import {
  serveSite,
  launchBrowser,
  keepAudioContexts,
  siteDir,
  pixelsDifferingFromPoster,
} from './harness.mjs';

let player; // the player's files, readable from any origin
let host; // the pages that embed it
let browser;

const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

// The host page's own styles, which must stay out of the players, and its own #note and
// .control, which the players' styles must leave alone.
const HOST_STYLE =
  '<link rel="icon" href="data:,"><style>button{color:rgb(255,0,0);font-size:40px}p{margin:30px}</style>' +
  '<p id="note" class="control">the host page</p>';

function hostPage(body) {
  return `<!doctype html><meta charset="utf-8"><meta name="viewport" content="width=device-width">` +
    `${HOST_STYLE}${body}` +
    `<script type="module" src="${player.url}grumflax-intro.js"></script>`;
}

before(async () => {
  player = await serveSite({ cors: true });
  const pages = {};
  host = await serveSite({ dir: path.join(siteDir, 'posters'), pages });
  const poster = (name) => `${player.url}posters/${name}.png`;
  // The example gallery as another site shows it: its page from there, the player's files
  // and posters from here.
  const gallery = await readFile(path.join(siteDir, 'gallery.html'), 'utf8');
  pages['/gallery.html'] = gallery.replace('<head>', `<head><base href="${player.url}">` +
    '<link rel="icon" href="data:,">');
  pages['/far.html'] = hostPage(
    `<grumflax-intro id="near" poster="${poster('start')}" style="width:320px"></grumflax-intro>` +
      '<div style="height:5000px"></div>' +
      `<grumflax-intro id="far" poster="${poster('frame-700')}" style="width:320px"></grumflax-intro>`,
  );
  pages['/moment.html'] = hostPage(
    `<grumflax-intro id="m" controls start="12:00:00.00" frame="700" paused poster="${poster('frame-700')}"` +
      ' style="width:640px"></grumflax-intro>',
  );
  pages['/iframe.html'] = `<!doctype html>${HOST_STYLE}<iframe width="640" height="480" ` +
    `src="${player.url}embed.html?frame=35&start=12:00:00.00&paused"></iframe>`;
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await player?.close();
  await host?.close();
});

// Runs in the page: the player's picture as numbers, for comparing two pages' frames.
function shownPixels(selector) {
  const canvas = document.querySelector(selector).shadowRoot.getElementById('screen');
  return Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 200).data);
}

async function open(url, { context, beforeLoad } = {}) {
  const page = await (await browser.newContext(context ?? { viewport: { width: 1100, height: 900 } })).newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()} (${m.location().url})`);
  });
  const fetched = []; // the player's files the page has fetched, by path
  page.on('requestfinished', (request) => {
    if (request.url().startsWith(player.url)) fetched.push(new URL(request.url()).pathname);
  });
  if (beforeLoad) await page.addInitScript(beforeLoad);
  await page.goto(url);
  return { page, problems, fetched };
}

// What those files weigh, as served and compressed (gzip -9, as a server would send them).
async function weigh(paths) {
  let bytes = 0;
  let compressed = 0;
  for (const name of new Set(paths)) {
    const body = await readFile(path.join(siteDir, name));
    bytes += body.length;
    compressed += gzipSync(body, { level: 9 }).length;
  }
  return { bytes, compressed };
}

function statusOf(page, id) {
  return page.evaluate((id) => {
    const s = document.getElementById(id).status;
    return s && JSON.parse(JSON.stringify(s));
  }, id);
}

function waitFor(page, predicate, argument = null, timeout = 15000) {
  return page.waitForFunction(predicate, argument, { timeout });
}

// In the page: whether a player's poster is fetched and shown.
function posterShown(id) {
  const poster = document.getElementById(id).shadowRoot.getElementById('poster');
  return poster.complete && !poster.classList.contains('unloaded');
}

test('players on a page of another site cost their posters until played; one plays at a time', async (t) => {
  const { page, problems, fetched } = await open(`${host.url}gallery.html`, {
    beforeLoad: keepAudioContexts,
  });
  for (const id of ['start', 'noon', 'still']) await waitFor(page, posterShown, id);
  const beforeClick = [...fetched].sort();
  assert.deepEqual(beforeClick, [
    '/grumflax-intro.js', '/posters/frame-1400.png', '/posters/frame-700.png', '/posters/start.png',
  ]);
  const onePlayer = await weigh(['/grumflax-intro.js', '/posters/frame-700.png']);
  assert.equal(new URL(page.url()).origin, new URL(host.url).origin, 'the page is the other site\'s');
  t.diagnostic(`one player before its click: ${onePlayer.bytes} bytes (${onePlayer.compressed} compressed)`);
  assert.ok(onePlayer.bytes <= 20 * 1024, `${onePlayer.bytes} bytes`);

  // The host page's styles stay outside, and the players' stay inside.
  const styles = await page.evaluate(() => {
    const overlay = document.getElementById('start').shadowRoot.getElementById('overlay');
    const hostNote = document.getElementById('note');
    const box = document.getElementById('start').getBoundingClientRect();
    return {
      overlay: getComputedStyle(overlay).color,
      hostNote: getComputedStyle(hostNote).position,
      box: [box.width, box.height],
    };
  });
  assert.notEqual(styles.overlay, 'rgb(255, 0, 0)');
  assert.equal(styles.hostNote, 'static');
  const [width, height] = styles.box;
  assert.ok(width > 100 && Math.abs(height - (width * 3) / 4) < 0.5, `the box at 4:3: ${styles.box}`);

  await page.click('#start #overlay');
  await waitFor(page, () => document.getElementById('start').status?.framesFinished > 10);
  const toFirstFrame = await weigh(fetched);
  const times = await page.evaluate(() => {
    const e = document.getElementById('start');
    const { ready, start, firstFrame } = e.status.timings;
    return { loaded: ready - e.clickedAt, started: start - e.clickedAt, firstFrame: firstFrame - e.clickedAt };
  });
  t.diagnostic(
    `bytes to the first frame: ${toFirstFrame.bytes} (${toFirstFrame.compressed} compressed); ` +
      `after the click: loaded ${times.loaded.toFixed(0)} ms, first frame ${times.firstFrame.toFixed(0)} ms`,
  );
  assert.ok(toFirstFrame.compressed <= 103 * 1000, `${toFirstFrame.compressed} bytes compressed`);
  await waitFor(page, () => document.getElementById('start').status.sound === 'running');

  // The second player starts; the first holds on its frame, silent.
  await page.click('#noon #overlay');
  await waitFor(page, () => document.getElementById('noon').status?.framesFinished > 10);
  const held = await statusOf(page, 'start');
  assert.equal(held.paused, true);
  await page.waitForTimeout(300);
  const stillHeld = await statusOf(page, 'start');
  assert.ok(stillHeld.framesFinished - held.framesFinished <= 1, 'the first stands still');
  assert.match(await page.textContent('#start #overlay'), /paused/);
  assert.equal(await page.evaluate(() => window.testAudioContexts.length), 1, 'one audio context');

  // And back: the first plays on, the second holds.
  await page.click('#start #overlay');
  await waitFor(page, (n) => document.getElementById('start').status.framesFinished > n + 10, held.framesFinished);
  assert.equal((await statusOf(page, 'noon')).paused, true);
  assert.equal((await statusOf(page, 'start')).paused, false);
  // Without `controls` a player shows none.
  await page.click('#still #overlay');
  await waitFor(page, () => document.getElementById('still').status?.framesFinished === 1400);
  assert.equal(await page.isVisible('#still #fullscreen'), false);
  assert.equal(await page.isVisible('#still #sound-strip'), false);
  // `muted`: this player starts muted, and the visitor's saved settings stay as they were.
  const muted = await page.evaluate(() => ({
    still: document.getElementById('still').shadowRoot.querySelector('#sound-mute').textContent,
    start: document.getElementById('start').shadowRoot.querySelector('#sound-mute').textContent,
    saved: localStorage.getItem('intro.sound'),
  }));
  assert.deepEqual(muted, { still: 'unmute', start: 'mute', saved: null });
  assert.deepEqual(problems, []);
  await page.context().close();
});

test('a long list costs the posters in view: one further down is fetched when it comes there', async () => {
  const { page, problems, fetched } = await open(`${host.url}far.html`);
  await waitFor(page, posterShown, 'near');
  assert.deepEqual([...fetched].sort(), ['/grumflax-intro.js', '/posters/start.png']);
  assert.equal(await page.evaluate(posterShown, 'far'), false);
  await page.evaluate(() => document.getElementById('far').scrollIntoView());
  await waitFor(page, posterShown, 'far');
  assert.ok(fetched.includes('/posters/frame-700.png'));
  assert.deepEqual(problems, []);
  await page.context().close();
});

test('a moment opens at the capture\'s frame, paused, and its link opens it again', async () => {
  const { page, problems } = await open(`${host.url}moment.html`, {
    beforeLoad: () => {
      // The clipboard asks the person; the link shows in the note instead.
      Object.defineProperty(navigator, 'clipboard', { value: undefined });
    },
  });
  await page.click('#m #overlay');
  await waitFor(page, () => {
    const s = document.getElementById('m').status;
    return s?.framesFinished === 700 && s.paused && s.retracesDrawn > 0;
  });
  // Two retraces more drawn, however slow the machine: nothing moves while held.
  const opened = (await statusOf(page, 'm')).retracesDrawn;
  await waitFor(page, (n) => document.getElementById('m').status.retracesDrawn >= n + 2, opened);
  const poster = `${player.url}posters/frame-700.png`;
  assert.equal(await page.evaluate(pixelsDifferingFromPoster, ['#m', 'screen', poster]), 0, 'frame 700 as captured');
  assert.equal((await statusOf(page, 'm')).framesFinished, 700);

  // Played on and held again at another frame: the link is the host page's own, with the
  // player's id, and it opens that frame there, over the element's own frame="700".
  await page.click('#m #overlay');
  await waitFor(page, () => document.getElementById('m').status.framesFinished >= 720);
  await page.evaluate(() => document.getElementById('m').pause());
  await waitFor(page, () => document.getElementById('m').status.held);
  // Two retraces more: the held frame drawn.
  const drawn = (await statusOf(page, 'm')).retracesDrawn;
  await waitFor(page, (n) => document.getElementById('m').status.retracesDrawn >= n + 2, drawn);
  const held = (await statusOf(page, 'm')).framesFinished;
  const heldPixels = await page.evaluate(shownPixels, '#m');
  await page.click('#m #link');
  const link = (await statusOf(page, 'm')).link;
  assert.equal(link, `${host.url}moment.html#frame=${held}&start=12:00:00.00&paused&player=m`);
  assert.equal(await page.textContent('#m #note'), link);

  const own = await open(link);
  await own.page.click('#m #overlay');
  await waitFor(own.page, (n) => {
    const s = document.getElementById('m').status;
    return s?.framesFinished === n && s.paused && s.retracesDrawn > 0;
  }, held);
  const ownOpened = (await statusOf(own.page, 'm')).retracesDrawn;
  await waitFor(own.page, (n) => document.getElementById('m').status.retracesDrawn >= n + 2, ownOpened);
  assert.deepEqual(await own.page.evaluate(shownPixels, '#m'), heldPixels, 'the same frame on the host page');
  // Played on, it goes on from there.
  await own.page.click('#m #overlay');
  await waitFor(own.page, (n) => document.getElementById('m').status.framesFinished > n + 20, held);
  assert.equal(await own.page.evaluate(() => document.getElementById('m').status.paused), false);

  // With `share`, the link goes to the page the archive names.
  await own.page.evaluate(() => document.getElementById('m').setAttribute('share', 'https://archive.example/intro?id=7'));
  await own.page.click('#m #link');
  assert.match((await statusOf(own.page, 'm')).link, /^https:\/\/archive\.example\/intro\?id=7#frame=\d+&start=12:00:00\.00&player=m$/);
  assert.deepEqual(own.problems, []);
  await own.page.context().close();
  assert.deepEqual(problems, []);
  await page.context().close();
});

test('the iframe embed on another site opens at its moment', async () => {
  const { page, problems } = await open(`${host.url}iframe.html`);
  const frame = page.frameLocator('iframe');
  await frame.locator('#overlay').click();
  const embed = page.frames().find((f) => f.url().includes('embed.html'));
  await embed.waitForFunction(() => window.introStatus?.framesFinished === 35 && window.introStatus.paused);
  assert.match(await frame.locator('#overlay').textContent(), /paused/);
  assert.deepEqual(problems, []);
  await page.context().close();
});

// The embed's still: the moment's own poster when the address names one, none for a moment
// without one (rather than another frame's), and only a web address.
test('the embed shows the poster its address names, and no other frame\'s', async () => {
  const cases = [
    ['?frame=1400&start=23:59:59.00&paused&poster=posters/frame-1400.png', 'posters/frame-1400.png'],
    ['?frame=1400&start=23:59:59.00&paused', null],
    ['?frame=1400&poster=javascript:alert(1)', null],
    ['', 'poster.png'],
  ];
  for (const [address, shown] of cases) {
    const { page, problems } = await open(`${player.url}embed.html${address}`);
    await page.waitForFunction(() => document.querySelector('grumflax-intro')?.shadowRoot?.getElementById('poster'));
    const poster = await page.evaluate(() => {
      const image = document.querySelector('grumflax-intro').shadowRoot.getElementById('poster');
      return { hidden: image.hidden, src: image.getAttribute('src') };
    });
    if (shown) {
      assert.equal(poster.hidden, false, address);
      assert.equal(poster.src, new URL(shown, player.url).href, address);
    } else {
      assert.equal(poster.hidden, true, `${address}: ${poster.src}`);
    }
    assert.deepEqual(problems, []);
    await page.context().close();
  }
});

test('on a phone without the fullscreen API the player fills the window, and follows a turn', async () => {
  const { page, problems } = await open(`${host.url}moment.html`, {
    context: PHONE,
    beforeLoad: () => {
      delete Element.prototype.requestFullscreen;
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
      navigator.audioSession = { type: 'auto' };
    },
  });
  await page.tap('#m #overlay');
  await waitFor(page, () => document.getElementById('m').status?.framesFinished === 700);
  assert.equal(await page.evaluate(() => navigator.audioSession.type), 'playback');
  const picture = () =>
    page.evaluate(() => {
      const r = document.getElementById('m').shadowRoot.getElementById('screen').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
  const small = await picture();
  await page.tap('#m #fullscreen');
  assert.equal(await page.evaluate(() => document.getElementById('m').hasAttribute('fullwindow')), true);
  const full = await picture();
  assert.equal(full.width, 390, 'as wide as the window');
  assert.equal(full.height, 292.5, 'at 4:3');
  // Turned: the picture is as high as the window, still at 4:3, centred.
  await page.setViewportSize({ width: 844, height: 390 });
  await waitFor(page, () =>
    document.getElementById('m').shadowRoot.getElementById('screen').getBoundingClientRect().height === 390);
  const turned = await picture();
  assert.equal(turned.width, 520);
  assert.equal(turned.x, (844 - 520) / 2);
  await page.tap('#m #fullscreen');
  await page.setViewportSize({ width: 390, height: 844 });
  assert.deepEqual(await picture(), small, 'back in its box');
  assert.deepEqual(problems, []);
  await page.context().close();
});
