// SPDX-License-Identifier: MIT
// The VGA monitor's look in the page, in Debian's Chromium: the window's shader on WebGL2 draws
// the CPU reference's picture (within 2 levels a channel on 99.9 % of the pixels) at the
// look's sizes; in the player F4 switches it on, it is remembered, and the picture on the glass
// is the reference's; where WebGL2 is missing F4 says so once and the picture stays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withSiteAndBrowser, siteName, crtLookAgainstReference } from './harness.mjs';

let site;
let browser;
withSiteAndBrowser((s, b) => {
  site = s;
  browser = b;
});

// Sizes the look is shown at: light from 800 rows, full from 1200, an odd width.
const LOOK_CASES = [
  [1067, 800, 'light'],
  [1440, 1080, 'light'],
  [1600, 1200, 'full'],
  [1920, 1440, 'full'],
];

function withinTolerance(results) {
  assert.ok(Array.isArray(results), String(results));
  for (const r of results) {
    assert.ok(r.off <= r.pixels / 1000, `${r.size} ${r.level}: ${r.off} pixels off, worst ${r.worst} ${r.box ?? ''}`);
  }
}

test('the shader draws the CPU reference\'s picture at the look\'s sizes', async () => {
  const page = await browser.newPage();
  await page.goto(site.url);
  const results = await page.evaluate(crtLookAgainstReference,
    [`${site.url}${siteName('crt-look.js')}`, `${site.url}posters/frame-700.png`, LOOK_CASES]);
  withinTolerance(results);
  await page.context().close();
});

// In the page: a screenshot of the player's picture (a PNG, base64) against the reference's
// picture of the poster's frame at its size, in full (1200 rows or more).
async function glassAgainstReference([lookModule, poster, shot]) {
  const rgba = async (source, width, height) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width ?? image.width;
    canvas.height = height ?? image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: canvas.width, height: canvas.height, data: context.getImageData(0, 0, canvas.width, canvas.height).data };
  };
  const frame = await rgba(poster, 320, 200);
  const glass = await rgba(`data:image/png;base64,${shot}`);
  const look = await import(lookModule);
  const want = await look.referencePicture(frame.data, glass.width, glass.height, 'full');
  let off = 0;
  let worst = 0;
  const box = [1e9, 1e9, 0, 0];
  for (let i = 0; i < glass.width * glass.height; ++i) {
    let most = 0;
    for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(glass.data[i * 4 + c] - want[i * 3 + c]));
    worst = Math.max(worst, most);
    if (most > 2) { off += 1; const x = i % glass.width, y = Math.floor(i / glass.width); box[0] = Math.min(box[0], x); box[1] = Math.min(box[1], y); box[2] = Math.max(box[2], x); box[3] = Math.max(box[3], y); }
  }
  return [{ size: `${glass.width}x${glass.height}`, level: 'full', pixels: glass.width * glass.height, off, worst, box }];
}

const note = () => document.querySelector('grumflax-intro').shadowRoot.getElementById('note').textContent;

test('F4 in the player: the look on the glass, remembered; without WebGL2 said once', async () => {
  const context = await browser.newContext({ viewport: { width: 1600, height: 1200 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(`${site.url}#frame=700&paused&start=12:00:00.00`);
  await page.waitForFunction(() => window.introStatus?.ready, null, { timeout: 15000 });
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    () => window.introStatus.framesFinished === 700 && window.introStatus.paused &&
      window.introStatus.retracesDrawn > 0 &&
      document.querySelector('grumflax-intro').shadowRoot.getElementById('picture')?.style.visibility === 'visible',
    null, { timeout: 60000 });
  await page.keyboard.press('F4');
  await page.waitForFunction(note, null, { timeout: 15000 });
  assert.equal(await page.evaluate(note), 'crt');
  assert.equal(await page.evaluate(() => localStorage.getItem('grumflax-intro-look')), 'crt');
  // The picture on the glass, with all that lies over it (the prompt, the note, the
  // player's buttons) taken away, against the reference's.
  await page.evaluate(() => {
    const shadow = document.querySelector('grumflax-intro').shadowRoot;
    for (const element of shadow.querySelectorAll('*')) {
      if (element.id !== 'picture') element.style.visibility = 'hidden';
    }
    shadow.getElementById('picture').style.visibility = 'visible';
  });
  await page.waitForTimeout(500);
  const shot = (await page.locator('#picture').screenshot()).toString('base64');
  const onGlass = await page.evaluate(glassAgainstReference,
    [`${site.url}${siteName('crt-look.js')}`, `${site.url}posters/frame-700.png`, shot]);
  withinTolerance(onGlass);
  await page.reload();
  await page.waitForFunction(() => window.introStatus?.ready, null, { timeout: 15000 });
  assert.equal(await page.evaluate(() => localStorage.getItem('grumflax-intro-look')), 'crt', 'remembered');
  await page.keyboard.press('F4');
  await page.waitForFunction(() => localStorage.getItem('grumflax-intro-look') === 'off', null, { timeout: 15000 });
  assert.deepEqual(problems, []);
  await context.close();

  // No WebGL2: F4 is still the host's, and says once that the look cannot show.
  const bare = await browser.newContext({ viewport: { width: 1600, height: 1200 } });
  await bare.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  const plain = await bare.newPage();
  await plain.goto(`${site.url}#frame=700&paused&start=12:00:00.00`);
  await plain.waitForFunction(() => window.introStatus?.ready, null, { timeout: 15000 });
  await plain.keyboard.press('Enter');
  await plain.waitForFunction(() => window.introStatus.framesFinished === 700 && window.introStatus.paused,
    null, { timeout: 60000 });
  await plain.keyboard.press('F4');
  await plain.waitForFunction(note, null, { timeout: 15000 });
  assert.match(await plain.evaluate(note), /^crt: needs WebGL2/);
  assert.equal(await plain.evaluate(() => window.introStatus.framesFinished), 700, 'F4 is no program key');
  await bare.close();
});
