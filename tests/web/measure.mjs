// Figures of the web build in headless Chromium (not a test): launch to the first interactive
// frame (median of 5 fresh profiles; from the page's load and as the game logs it), frames a second and the game's CPU ms per frame on the
// main screen with the Mecha turning.
//   node measure.mjs SITE_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launch, waitForLog } from './web_helpers.mjs';

const server = await serve(process.argv[2]);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const starts = [];
const own = [];  // the game's own "first interactive frame after N ms", as the desktop logs it
for (let i = 0; i < 5; ++i) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorvath-measure-'));
  const context = await launch(profile);
  const page = context.pages()[0] || (await context.newPage());
  const t0 = Date.now();
  const ready = waitForLog(page, /first interactive frame/);
  await page.goto(`${server.url}/index.html`);
  own.push(Number((await ready).match(/after (\d+) ms/)[1]));
  starts.push(Date.now() - t0);
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`launch to first interactive frame: median ${median(starts)} ms (${starts.join(', ')})`);
console.log(`the game's own figure (from main): median ${median(own)} ms (${own.join(', ')})`);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorvath-measure-'));
const context = await launch(profile);
const page = context.pages()[0] || (await context.newPage());
const ready = waitForLog(page, /first interactive frame/);
await page.goto(`${server.url}/index.html?arg=--skip-tutorial`);
await ready;
await page.waitForTimeout(3000);
// The time inside each frame of the game's loop (the game's step and its WebGL calls).
const { fps, ms } = await page.evaluate(() => new Promise((resolve) => {
  const spent = [];
  let t = 0;
  Module.preMainLoop = () => { t = performance.now(); };
  Module.postMainLoop = () => { spent.push(performance.now() - t); };
  let frames = 0;
  const t0 = performance.now();
  const step = () => {
    ++frames;
    if (performance.now() - t0 < 5000) {
      requestAnimationFrame(step);
      return;
    }
    spent.sort((a, b) => a - b);
    resolve({ fps: (frames * 1000) / (performance.now() - t0),
      ms: [spent[Math.floor(spent.length / 2)], spent[Math.floor(spent.length * 0.9)]] });
  };
  requestAnimationFrame(step);
}));
console.log(`ms inside a frame of the game's loop: median ${ms[0].toFixed(2)}, 90th percentile ${ms[1].toFixed(2)}`);
console.log(`frames a second: ${fps.toFixed(1)}`);
await context.close();
fs.rmSync(profile, { recursive: true, force: true });
await server.close();
