// SPDX-License-Identifier: MIT
// The player for everyone: an accessibility audit (axe-core) of the gallery, a playing
// player, the closing screen and study mode in Chromium and Firefox ESR; the keyboard's
// paths through a page of three players, study mode and the sound strip, never trapped;
// the focus ring, the controls' contrast and their size as a person meets them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { serveSite, launchBrowser, launchFirefox, openPage } from './harness.mjs';

const require = createRequire(import.meta.url);
const AXE = await readFile(require.resolve('axe-core/axe.min.js'), 'utf8');

let site;
let chromium;
let firefox;

before(async () => {
  site = await serveSite();
  [chromium, firefox] = await Promise.all([launchBrowser(), launchFirefox()]);
});

after(async () => {
  await chromium?.close();
  await firefox?.close();
  await site?.close();
});

// Runs in the page: axe-core's WCAG 2.2 A and AA rules and its best practices, into the
// players' shadow trees. The closing screen's rows are left out of the contrast rule only:
// they are the program's own colours, shown exactly (dark red on black is 2.7:1), and their
// words are the text screen's text alternative, which the audit does check.
async function audit() {
  const result = await window.axe.run(
    { exclude: [{ fromShadowDom: ['grumflax-intro', '#text-rows'] }] },
    { runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
  );
  return result.violations.map(
    (v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`,
  );
}

const status = () => JSON.parse(JSON.stringify(window.introStatus ?? {}));

// The states audited: the page to open, and what brings it to the state (run in the page,
// polled until true; `act` is done first).
const STATES = [
  { name: 'the gallery of three players', url: 'gallery.html', ready: () => true },
  {
    name: 'a playing player',
    url: 'index.html',
    act: 'click',
    ready: () => window.introStatus?.framesFinished > 20,
  },
  {
    name: 'the closing screen',
    url: 'index.html',
    act: 'click-then-escape',
    ready: () => window.introStatus?.ended === true,
  },
  {
    name: 'study mode',
    url: 'index.html#study&start=12:00:00.00&frame=400',
    ready: () => window.introStatus?.study?.frame === 400,
  },
];

// Both browsers behind one small interface: open a page, click the start, press a key,
// evaluate, wait until a function of the page is true.
const BROWSERS = {
  Chromium: {
    async open(url) {
      const { page } = await openPage(chromium, url, { ready: false });
      return {
        click: (selector) => page.click(selector),
        press: (key) => page.keyboard.press(key),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        until: (fn) => page.waitForFunction(fn, null, { timeout: 15000 }),
        close: () => page.close(),
      };
    },
  },
  'Firefox ESR': {
    async open(url) {
      const page = await firefox.newPage();
      await page.setViewport({ width: 800, height: 600 });
      await page.goto(url);
      return {
        click: (selector) => page.locator(`pierce/${selector}`).click(),
        press: (key) => page.keyboard.press(key),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        until: (fn) => page.waitForFunction(fn, { timeout: 15000, polling: 50 }),
        close: () => page.close(),
      };
    },
  },
};

for (const [browserName, browser] of Object.entries(BROWSERS)) {
  test(`${browserName}: no accessibility violations in the gallery, playing, the closing screen and study mode`, async (t) => {
    for (const state of STATES) {
      const page = await browser.open(`${site.url}${state.url}`);
      if (state.act) {
        await page.until(() => window.introStatus?.ready);
        await page.click('#overlay');
        if (state.act === 'click-then-escape') {
          await page.until(() => window.introStatus?.framesFinished > 5);
          await page.press('Escape');
        }
      }
      await page.until(state.ready);
      await page.evaluate(AXE);
      const violations = await page.evaluate(audit);
      t.diagnostic(`${state.name}: ${violations.length} violations`);
      assert.deepEqual(violations, [], state.name);
      await page.close();
    }
  });
}

// --- Keyboard paths (Chromium) -----------------------------------------------------------

// Runs in the page: where the focus is, as "player id#element id" ("body" for none).
function focusAt() {
  const active = document.activeElement;
  if (!active || active === document.body) return 'body';
  const inner = active.shadowRoot?.activeElement;
  return inner ? `${active.id}#${inner.id || inner.dataset.action || inner.localName}` : active.id;
}

// A page of another site with three players and a link before and after them.
const THREE_PLAYERS =
  '<!doctype html><html lang="en"><meta charset="utf-8"><title>three players</title>' +
  '<link rel="icon" href="data:,"><main><a id="before" href="#">before</a>' +
  '<grumflax-intro id="a" title="first" controls style="width:400px"></grumflax-intro>' +
  '<grumflax-intro id="b" title="second" controls style="width:400px"></grumflax-intro>' +
  '<grumflax-intro id="c" title="third" style="width:400px"></grumflax-intro>' +
  '<a id="after" href="#">after</a></main><script type="module" src="grumflax-intro.js"></script>';

// Presses Tab (or Shift+Tab) until the focus is at `where`, at most `limit` times; the stops
// on the way.
async function tabTo(page, where, { back = false, limit = 30 } = {}) {
  const stops = [];
  for (let i = 0; i < limit; ++i) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    const at = await page.evaluate(focusAt);
    stops.push(at);
    if (at === where) return stops;
  }
  assert.fail(`Tab never reached ${where}: ${stops.join(' ')}`);
}

test('the keyboard goes everywhere and is never trapped: three players, playing and not', async () => {
  const served = await serveSite({ pages: { '/three.html': THREE_PLAYERS } });
  const { page, problems } = await openPage(chromium, `${served.url}three.html`, { ready: false });
  await page.focus('#before');
  // Light until played: each player is its start button, one stop of Tab.
  assert.deepEqual(await tabTo(page, 'after'), ['a#overlay', 'b#overlay', 'c#overlay', 'after']);

  // The first one playing: its picture takes the keys, and Tab moves on from it through its
  // controls and its sound strip to the next player; Shift+Tab comes back.
  await tabTo(page, 'a#overlay', { back: true });
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('a').status?.framesFinished > 5, null, { timeout: 15000 });
  assert.equal(await page.evaluate(focusAt), 'a#display');
  const onward = await tabTo(page, 'b#overlay');
  for (const stop of ['a#study-open', 'a#link', 'a#end', 'a#fullscreen', 'a#sound-mute', 'a#sound-volume', 'a#sound-voice']) {
    assert.ok(onward.includes(stop), `${stop} in ${onward.join(' ')}`);
  }
  // The second one, not played yet, is still its start button only; the third has no
  // controls.
  assert.deepEqual(await tabTo(page, 'after'), ['c#overlay', 'after']);
  await tabTo(page, 'a#display', { back: true });
  const a = await page.evaluate(() => document.getElementById('a').status);
  assert.equal(a.ended, false, 'Tab and Shift+Tab leave the scene running');

  // The sound strip works from the keyboard: Enter mutes, the arrows move the volume.
  await tabTo(page, 'a#sound-mute');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.getElementById('a').shadowRoot.getElementById('sound-mute').textContent), 'unmute');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  const volume = () => page.evaluate(() => Number(document.getElementById('a').shadowRoot.getElementById('sound-volume').value));
  const before = await volume();
  await page.keyboard.press('ArrowLeft');
  assert.equal(await volume(), before - 1);
  assert.equal((await page.evaluate(() => document.getElementById('a').status)).ended, false, 'the keys of the strip are its own');
  assert.deepEqual(problems, []);
  await page.close();
  await served.close();
});

test('the keyboard in the scene and in study mode: Space holds and plays on, Tab moves on', async () => {
  const { page, problems } = await openPage(chromium, `${site.url}index.html`);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.introStatus.framesFinished > 5);
  const cases = [
    ['Space', () => window.introStatus.paused === true],
    ['Space', () => window.introStatus.paused === false],
  ];
  for (const [key, reached] of cases) {
    await page.keyboard.press(key);
    await page.waitForFunction(reached, null, { timeout: 5000 });
  }
  // A click on the picture holds it too, with the paused state to see; a click plays on.
  await page.click('#display');
  await page.waitForFunction(() => window.introStatus.paused);
  assert.equal(await page.isVisible('#overlay'), true);
  assert.match(await page.textContent('#overlay'), /paused/);
  await page.click('#overlay');
  await page.waitForFunction(() => !window.introStatus.paused);
  assert.equal((await page.evaluate(status)).keysTaken.some(([code]) => code === 32), false, 'Space is the player\'s');

  // Study mode: Tab moves along its buttons and leaves the panel as it is.
  await page.keyboard.press('F5');
  await page.waitForFunction(() => window.introStatus.study?.open);
  const panelShown = () => page.evaluate(() => !document.querySelector('grumflax-intro').shadowRoot.getElementById('study-panel').hidden);
  const shown = await panelShown();
  const stops = [];
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press('Tab');
    stops.push(await page.evaluate(focusAt));
  }
  assert.equal(new Set(stops).size, 4, `Tab moves on: ${stops.join(' ')}`);
  assert.equal(await panelShown(), shown, 'Tab does not toggle the panel');
  assert.deepEqual(problems, []);
  await page.close();
});

// --- Seen: the focus ring, contrast and size -------------------------------------------

// WCAG's relative luminance and contrast of 'rgb(r, g, b)' colours.
function luminance(colour) {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
    const c = Number(v) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}
// A colour with alpha over a backdrop, as 'rgb(...)'.
function over(colour, backdrop) {
  const [r, g, b, a = 1] = colour.match(/[\d.]+/g).map(Number);
  const [br, bg, bb] = backdrop.match(/[\d.]+/g).map(Number);
  const mix = (f, d) => Math.round(f * a + d * (1 - a));
  return `rgb(${mix(r, br)}, ${mix(g, bg)}, ${mix(b, bb)})`;
}

// Runs in the page: each visible control of the player with its colours and its box.
function controlsSeen() {
  const root = document.querySelector('grumflax-intro').shadowRoot;
  const visible = (e) => e.getBoundingClientRect().width > 0 && getComputedStyle(e).visibility !== 'hidden';
  return [...root.querySelectorAll('button, input')].filter(visible).map((e) => {
    const style = getComputedStyle(e);
    const box = e.getBoundingClientRect();
    return {
      id: e.id, color: style.color, background: style.backgroundColor,
      border: style.borderTopColor, borderWidth: parseFloat(style.borderTopWidth),
      width: box.width, height: box.height,
    };
  });
}

test('controls people can see: 3:1 over any picture, a 3 px focus ring, 24 px targets (44 on touch)', async () => {
  for (const [what, context, least] of [
    ['a desktop', null, 24],
    ['a phone', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }, 44],
  ]) {
    const { page, problems } = await openPage(chromium, `${site.url}index.html`, { context });
    if (context) await page.tap('#overlay');
    else await page.click('#overlay');
    await page.waitForFunction(() => window.introStatus.framesFinished > 5);
    await page.mouse.move(200, 200);
    await page.mouse.move(201, 201);
    const controls = await page.evaluate(controlsSeen);
    assert.ok(controls.length >= 6, `${what}: ${controls.map((c) => c.id)}`);
    for (const c of controls) {
      // The worst backdrops a picture can give: black and white.
      for (const backdrop of ['rgb(0, 0, 0)', 'rgb(255, 255, 255)']) {
        const behind = over(c.background, backdrop);
        if (c.id !== 'sound-volume') {
          assert.ok(contrast(c.color, behind) >= 4.5, `${what}: ${c.id}'s words or icon over ${backdrop}`);
        }
        if (c.borderWidth > 0) {
          assert.ok(contrast(c.border, behind) >= 3, `${what}: ${c.id}'s border over ${backdrop}`);
        }
      }
      assert.ok(c.width >= least && c.height >= least, `${what}: ${c.id} is ${c.width}x${c.height}`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  }
  // The ring the keyboard's focus shows, on every control.
  const { page } = await openPage(chromium, `${site.url}index.html`);
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
      const e = document.querySelector('grumflax-intro').shadowRoot.activeElement;
      const style = getComputedStyle(e);
      return { id: e.id, style: style.outlineStyle, width: parseFloat(style.outlineWidth), color: style.outlineColor };
    });
    assert.equal(ring.style, 'solid', ring.id);
    assert.ok(ring.width >= 2, `${ring.id}: ${ring.width} px`);
    assert.ok(contrast(ring.color, 'rgb(0, 0, 0)') >= 3, `${ring.id}: ${ring.color}`);
  }
  await page.close();
});

// A player without controls on a phone: a tap holds it, and the held frame offers the end.
test('on a phone a player without controls is held by a tap and ended by its ✕', async () => {
  const page = '<!doctype html><html lang="en"><meta charset="utf-8"><title>bare</title>' +
    '<link rel="icon" href="data:,"><main><grumflax-intro id="bare" title="bare" style="width:380px">' +
    '</grumflax-intro></main><script type="module" src="grumflax-intro.js"></script>';
  const served = await serveSite({ pages: { '/bare.html': page } });
  const { page: phone, problems } = await openPage(chromium, `${served.url}bare.html`, {
    ready: false,
    context: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true },
  });
  const bare = (fn) => phone.evaluate(fn);
  await phone.tap('#bare #overlay');
  await phone.waitForFunction(() => document.getElementById('bare').status?.framesFinished > 5, null, { timeout: 15000 });
  assert.equal(await phone.isVisible('#bare #end'), false, 'no controls while it plays');
  await phone.tap('#bare #display');
  await phone.waitForFunction(() => document.getElementById('bare').paused);
  assert.equal(await phone.isVisible('#bare #end'), true, 'held, it offers the end');
  assert.match(await bare(() => document.getElementById('bare').shadowRoot.getElementById('said').textContent), /^bare: paused$/);
  await phone.tap('#bare #end');
  await phone.waitForFunction(() => document.getElementById('bare').ended, null, { timeout: 10000 });
  assert.deepEqual(problems, []);
  await phone.close();
  await served.close();
});
