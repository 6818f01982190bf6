// SPDX-License-Identifier: MIT
// What the page's tests share: a static server for the built page on 127.0.0.1 and Debian's
// Chromium, headless, driven by playwright-core (which never downloads a browser of its own).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { accessSync, constants, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const siteDir = process.env.INTRO_WEB_SITE
  ? path.resolve(process.env.INTRO_WEB_SITE)
  : path.resolve(here, '../../../../build/web/site');

// The site's files are named by their content (apps/intro-web/page_content_names.cmake):
// the name now of a file of the sources (files.json's map), and a site file's name as the
// sources have it ('intro.ee70ddfbb3.js' is 'intro.js').
let names = null;
export function siteName(plain) {
  names ??= JSON.parse(readFileSync(path.join(siteDir, 'files.json'), 'utf8'));
  return names[plain] ?? plain;
}
export function plainName(name) {
  return name.replace(/\.[0-9a-f]{10}(\.[a-z]+)$/, '$1');
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webp': 'image/webp',
};

// Serves siteDir; resolves to { url, close }. With `cors` every file may be read by pages of
// any origin (Access-Control-Allow-Origin: *), as a player's files must be for other sites;
// `pages` adds files of its own by path ({ '/host.html': '<!doctype html>...' }).
export async function serveSite({ cors = false, pages = {}, dir = siteDir } = {}) {
  const server = createServer(async (request, response) => {
    const headers = { 'Cache-Control': 'no-store' };
    if (cors) headers['Access-Control-Allow-Origin'] = '*';
    try {
      const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      if (name in pages) {
        response.writeHead(200, { ...headers, 'Content-Type': TYPES['.html'] });
        response.end(pages[name]);
        return;
      }
      const file = path.join(dir, name === '/' ? 'index.html' : name);
      if (!file.startsWith(dir + path.sep) || !(await stat(file)).isFile()) throw new Error();
      const body = await readFile(file);
      response.writeHead(200, {
        ...headers,
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      });
      response.end(body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// The full path of the first chromium on PATH.
export function findChromium() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('chromium was not found on PATH (Debian: apt-get install chromium)');
}

export const INSECURE_HOST = 'insecure.test';

export async function launchBrowser() {
  const args = [
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-gpu',
    '--disable-quic',
    // A second name for the test server, which is not a secure origin as 127.0.0.1 is.
    `--host-resolver-rules=MAP ${INSECURE_HOST} 127.0.0.1`,
  ];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

// A test file's site and browser: served and launched before its tests, closed after them.
// `use` receives both once they are there.
export function withSiteAndBrowser(use) {
  let site;
  let browser;
  before(async () => {
    site = await serveSite();
    browser = await launchBrowser();
    use(site, browser);
  });
  after(async () => {
    await browser?.close();
    await site?.close();
  });
}

// Opens the page and waits until it is loaded and waits for the start (unless `ready` is
// false). `context` gives the browser context's options (a phone's viewport and touch);
// `beforeLoad` runs in the page before its own scripts, `route` may hold back or refuse files.
export async function openPage(browser, url, { beforeLoad, context, route, ready = true } = {}) {
  const page = context
    ? await (await browser.newContext(context)).newPage()
    : await browser.newPage({ viewport: { width: 800, height: 600 } });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  if (beforeLoad) await page.addInitScript(beforeLoad);
  if (route) await page.route('**/*', route);
  await page.goto(url);
  if (ready) {
    await page.waitForFunction(() => window.introStatus && window.introStatus.ready, null, {
      timeout: 15000,
    });
  }
  return { page, problems };
}

// Closes the page with its browser context.
export function closePage(page) {
  return page.context().close();
}

// An init script: every AudioContext the page makes, kept in window.testAudioContexts.
export function keepAudioContexts() {
  const Original = window.AudioContext;
  if (!Original) return;
  window.testAudioContexts = [];
  window.AudioContext = class extends Original {
    constructor(...args) {
      super(...args);
      window.testAudioContexts.push(this);
    }
  };
}

export function introStatus(page) {
  return page.evaluate(() => JSON.parse(JSON.stringify(window.introStatus)));
}

// The canvas's 320x200 picture as RGBA bytes.
export async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const canvas = document.querySelector('grumflax-intro').shadowRoot.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 8192));
    }
    return btoa(text);
  });
  return Buffer.from(data, 'base64');
}

// The text screen's rows as runs of [text, CSS colour].
export function textScreenRuns(page) {
  return page.evaluate(() =>
    [...document.querySelector('grumflax-intro').shadowRoot.querySelectorAll('#text-rows > div')].map((row) =>
      [...row.children].map((span) => [span.textContent, getComputedStyle(span).color]),
    ),
  );
}

// The full path of Debian's Firefox ESR on PATH.
export function findFirefox() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'firefox-esr');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  throw new Error('firefox-esr was not found on PATH (Debian: apt-get install firefox-esr)');
}

// Debian's Firefox ESR, headless, driven by puppeteer-core over WebDriver BiDi, on a fresh
// profile of its own. Sound may start on the test's clicks as on a person's; the preferences
// only keep the browser from calling home.
export async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: findFirefox(),
    headless: true,
    protocol: 'webDriverBiDi',
    extraPrefsFirefox: {
      'app.update.enabled': false,
      'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'toolkit.telemetry.enabled': false,
      'network.captive-portal-service.enabled': false,
    },
  });
}

// Runs in the page (page.evaluate(pixelsDifferingFromPoster, [selector, canvasId, poster])):
// the pixels of a player's canvas that differ from a poster of the capture's, both RGBA.
export async function pixelsDifferingFromPoster([selector, canvasId, poster]) {
  const root = document.querySelector(selector).shadowRoot;
  const shown = root.getElementById(canvasId).getContext('2d').getImageData(0, 0, 320, 200).data;
  const image = new Image();
  image.crossOrigin = 'anonymous';
  image.src = poster;
  await image.decode();
  const still = new OffscreenCanvas(320, 200).getContext('2d');
  still.drawImage(image, 0, 0);
  const expected = still.getImageData(0, 0, 320, 200).data;
  let differ = 0;
  for (let i = 0; i < expected.length; ++i) if (shown[i] !== expected[i]) ++differ;
  return differ;
}

// Runs in the page (page.evaluate(crtLookAgainstReference, [lookModule, poster, cases])): the
// CRT look's shader (crt-look.js) on a WebGL2 canvas of its own, drawing the poster's frame at
// each case's [width, height, level], held to the CPU reference's picture of it: for each
// case the pixels, those with a channel more than 2 levels off, and the worst difference.
export async function crtLookAgainstReference([lookModule, poster, cases]) {
  const image = new Image();
  image.src = poster;
  await image.decode();
  const screen = document.createElement('canvas');
  screen.width = 320;
  screen.height = 200;
  const context = screen.getContext('2d');
  context.drawImage(image, 0, 0);
  const pixels = context.getImageData(0, 0, 320, 200).data;
  const look = await import(lookModule);
  const results = [];
  for (const [width, height, level] of cases) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const gl = canvas.getContext('webgl2', { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
    if (!gl) return 'no WebGL2';
    const drawer = await look.createCrtLook(gl);
    if (!drawer) return 'the look\'s shader did not build';
    drawer.draw(pixels, true, { x: 0, y: 0, width, height }, height, level);
    const got = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, got);
    const want = await look.referencePicture(pixels, width, height, level);
    let off = 0;
    let worst = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const g = ((height - 1 - y) * width + x) * 4; // read from the bottom row up
        const w = (y * width + x) * 3;
        let most = 0;
        for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(got[g + c] - want[w + c]));
        worst = Math.max(worst, most);
        if (most > 2) off += 1;
      }
    }
    results.push({ size: `${width}x${height}`, level, pixels: width * height, off, worst });
    gl.getExtension('WEBGL_lose_context')?.loseContext();
  }
  return results;
}
