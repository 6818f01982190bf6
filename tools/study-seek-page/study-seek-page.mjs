// SPDX-License-Identifier: MIT
// Study mode's seek in the page: the study module in headless Chromium, run once through the
// first ten minutes (21 000 frames, the snapshots taken on the way: "fill"), then 200 random
// frames of them, each from the one before; prints the median and the worst. Run after the
// web build, on two cores:
//   taskset -c 0,1 node tools/study-seek-page/study-seek-page.mjs
// It takes playwright-core from the page's test folder (hosts/web/page: npm ci).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const page = path.resolve(here, '../../hosts/web/page');
const { serveSite, launchBrowser, siteName } = await import(path.join(page, 'tests/harness.mjs'));

const site = await serveSite();
const browser = await launchBrowser();
try {
  const tab = await browser.newPage();
  await tab.goto(`${site.url}gallery.html`);
  // The module by the name the site gives it (named by its content).
  const result = await tab.evaluate(async (module) => {
    const { default: createStudy } = await import(`./${module}`);
    const study = await createStudy();
    study._study_open(12 * 360000, 1);
    let t = performance.now();
    study._study_go_to(21000);
    const fill = performance.now() - t;
    let seed = 24;
    const random = () => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed / 2147483648;
    };
    const times = [];
    for (let i = 0; i < 200; ++i) {
      const target = 1 + Math.floor(random() * 21000);
      t = performance.now();
      study._study_go_to(target);
      times.push(performance.now() - t);
    }
    times.sort((a, b) => a - b);
    study._study_go_to(700);
    t = performance.now();
    study._study_go_to(699);
    const stepBack = performance.now() - t;
    return { fill, median: times[100], worst: times[199], stepBack };
  }, siteName('intro-study.js'));
  console.log(`fill ${result.fill.toFixed(0)} ms; seek median ${result.median.toFixed(2)} ms, ` +
    `worst ${result.worst.toFixed(2)} ms; a step back from just past a snapshot ` +
    `${result.stepBack.toFixed(2)} ms`);
} finally {
  await browser.close();
  await site.close();
}
