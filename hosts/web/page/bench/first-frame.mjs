// SPDX-License-Identifier: MIT
// How long the first frame takes after the click in headless Chromium, and where the time
// goes: the fetches, the program's compile and instantiation, the audio worklet's start and
// the first drawn frame, each in ms after the click, over several runs (median and worst).
// A measurement, not a test: run it on a quiet machine, e.g. on two cores of their own:
//   taskset -c 0,1 node bench/first-frame.mjs 15
import { serveSite, launchBrowser } from '../tests/harness.mjs';

const runs = Number(process.argv[2] ?? 10);

// In the page, before its scripts: the moments the steps begin and end, by name.
function recordSteps() {
  const steps = (window.introSteps = {});
  const timed = (name, promise) => {
    steps[`${name} from`] ??= performance.now();
    return promise.then((value) => {
      steps[`${name} to`] ??= performance.now();
      return value;
    });
  };
  for (const name of ['instantiate', 'instantiateStreaming', 'compile', 'compileStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = (...args) => timed(`wasm ${name}`, original.apply(WebAssembly, args));
  }
  // The program's waits: each setTimeout asked for, and when its callback ran.
  const setTimer = window.setTimeout;
  window.introTimers = [];
  window.setTimeout = (callback, ms, ...rest) => {
    const timer = { asked: performance.now(), ms: ms ?? 0 };
    window.introTimers.push(timer);
    return setTimer(() => {
      timer.ran = performance.now();
      callback(...rest);
    }, ms);
  };
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (...args) {
    return timed('worklet addModule', addModule.apply(this, args));
  };
}

const site = await serveSite();
const browser = await launchBrowser();
const rows = [];
for (let run = 0; run < runs; ++run) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  await page.addInitScript(recordSteps);
  await page.goto(`${site.url}embed.html`);
  await page.waitForFunction(() => document.querySelector('grumflax-intro')?.overlay);
  await page.click('grumflax-intro');
  await page.waitForFunction(() => document.querySelector('grumflax-intro').status?.timings.firstFrame);
  rows.push(
    await page.evaluate(() => {
      const element = document.querySelector('grumflax-intro');
      const click = element.clickedAt;
      const row = {};
      for (const entry of performance.getEntriesByType('resource')) {
        const name = entry.name.split('/').pop();
        if (entry.startTime >= click - 50) row[`fetch ${name} done`] = entry.responseEnd - click;
      }
      for (const [name, at] of Object.entries(window.introSteps)) row[name] = at - click;
      const { start: started, firstFrame: drawn } = element.status.timings;
      const waits = window.introTimers.filter((t) => t.asked >= started && t.ran && t.ran <= drawn);
      row['waits before the first frame'] = waits.length;
      row['ms asked by them'] = waits.reduce((sum, t) => sum + t.ms, 0);
      row['ms they took'] = waits.reduce((sum, t) => sum + (t.ran - t.asked), 0);
      const { ready, start, firstFrame } = element.status.timings;
      Object.assign(row, { ready: ready - click, start: start - click, 'first frame': firstFrame - click });
      return row;
    }),
  );
  await page.close();
}
await browser.close();
await site.close();

const names = [...new Set(rows.flatMap((row) => Object.keys(row)))];
const order = (name) => Math.max(...rows.map((row) => row[name] ?? 0));
names.sort((a, b) => order(a) - order(b));
console.log(`${runs} runs, ms after the click: median  worst`);
for (const name of names) {
  const values = rows.map((row) => row[name]).filter((v) => v !== undefined).sort((a, b) => a - b);
  const median = values[Math.floor(values.length / 2)];
  console.log(`${name.padEnd(40)} ${median.toFixed(0).padStart(6)} ${values.at(-1).toFixed(0).padStart(6)}`);
}
