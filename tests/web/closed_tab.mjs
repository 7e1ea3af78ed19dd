// Play lost when the tab is closed or the browser killed (not a test): each round plays on a new
// profile, tapping the crystal for a random 2 to 6 seconds, then either closes the tab and the
// browser (even rounds) or kills every process of the browser at once (odd rounds), reopens the
// profile and finds the last moment of play whose energy the reopened game has.
//   node closed_tab.mjs SITE_DIR [ROUNDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve, launch, waitForLog, hook, tapShown, takeLoginReward } from './web_helpers.mjs';

const server = await serve(process.argv[2]);
const rounds = Number(process.argv[3] || 10);

async function open(profile) {
  const context = await launch(profile);
  const page = context.pages()[0] || (await context.newPage());
  const ready = waitForLog(page, /first interactive frame/);
  await page.goto(`${server.url}/index.html?arg=--skip-tutorial`);
  await ready;
  return { context, page };
}

// The browser's processes are the ones started on this round's profile folder.
function killBrowser(profile) {
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    let cmdline = '';
    try {
      cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      continue;
    }
    if (cmdline.includes(profile)) {
      try {
        process.kill(Number(pid), 'SIGKILL');
      } catch {
        // gone already
      }
    }
  }
}

const losses = { closed: [], killed: [] };
for (let round = 0; round < rounds; ++round) {
  const way = round % 2 === 0 ? 'closed' : 'killed';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorvath-closed-'));
  let { context, page } = await open(profile);
  await takeLoginReward(page);
  const seen = [];  // [ms, energy the game shows then]
  const playFor = 2000 + Math.random() * 4000;
  for (const end = Date.now() + playFor; Date.now() < end;) {
    await tapShown(page, 'Click');
    seen.push([Date.now(), BigInt(await hook(page, 'gorvath_web_energy'))]);
  }
  const ended = Date.now();
  if (way === 'closed') {
    await page.close({ runBeforeUnload: true });
    await context.close();
  } else {
    killBrowser(profile);
    await context.close().catch(() => {});
  }
  ({ context, page } = await open(profile));
  const back = BigInt(JSON.parse(await hook(page, 'gorvath_web_saved', 'PlayerData')).energy);
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
  // The newest moment whose energy the reopened game reaches; before any, all play is lost.
  const kept = seen.filter(([, e]) => e <= back).pop();
  const lost = kept ? ended - kept[0] : ended - seen[0][0];
  losses[way].push(lost);
  console.log(`round ${round + 1} (${way}): played ${(playFor / 1000).toFixed(1)} s, ` +
    `${seen.length} taps, lost ${lost} ms`);
}
for (const [way, list] of Object.entries(losses)) {
  if (!list.length) continue;
  list.sort((a, b) => a - b);
  console.log(`play lost, ${way}: median ${list[Math.floor(list.length / 2)]} ms, ` +
    `worst ${list[list.length - 1]} ms over ${list.length} rounds`);
}
await server.close();
