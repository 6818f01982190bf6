// SPDX-License-Identifier: MIT
// What the page's CRT look costs a picture in headless Chromium (software WebGL2 where the
// machine has no graphics card): the shader drawing the poster's frame again, and with a new
// picture (its light and glow worked out in intro-look.wasm and uploaded), in ms a picture,
// at the 4:3 pictures of 1080p (the light look) and 1440p (the full one). A measurement, not
// a test: run it on a quiet machine, e.g. on two cores of their own:
//   taskset -c 0,1 node bench/crt-look.mjs 20
import { serveSite, launchBrowser, siteName } from '../tests/harness.mjs';

const pictures = Number(process.argv[2] ?? 20);
const site = await serveSite();
const browser = await launchBrowser();
const page = await browser.newPage();
await page.goto(site.url);
const lines = await page.evaluate(async ([lookModule, poster, count]) => {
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
  const said = [];
  for (const [width, height, level] of [[1440, 1080, 'light'], [1920, 1440, 'full']]) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const gl = canvas.getContext('webgl2');
    const drawer = await look.createCrtLook(gl);
    const rect = { x: 0, y: 0, width, height };
    const one = new Uint8Array(4);
    // Reading a pixel back waits for the drawing to be done.
    const draw = (fresh) => {
      drawer.draw(pixels, fresh, rect, height, level);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, one);
    };
    draw(true);
    for (const fresh of [false, true]) {
      const begin = performance.now();
      for (let i = 0; i < count; ++i) draw(fresh);
      const ms = (performance.now() - begin) / count;
      said.push(`${width}x${height} ${level}, ${fresh ? 'a new picture' : 'drawn again'}: ${ms.toFixed(1)} ms`);
    }
  }
  return said;
}, [`${site.url}${siteName('crt-look.js')}`, `${site.url}posters/frame-700.png`, pictures]);
console.log(lines.join('\n'));
await browser.close();
await site.close();
