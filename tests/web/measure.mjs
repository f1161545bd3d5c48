// The page's figures: how soon the first picture shows after the page
// opens (five loads), and what an idle dog's tab costs: the renderer's CPU
// time over a minute with a dog on its screen, against an empty page with a
// one-second timer.
//   node measure.mjs [SECONDS]      (WOOF_WEB: build/web)
import { launch, serve } from './browser.mjs';
import { openGame, settle, sleep, typeKeys } from './page.mjs';

const seconds = Number(process.argv[2] || 60);
if (!(seconds > 0)) { console.error('usage: node measure.mjs [SECONDS]'); process.exit(2); }
const server = await serve(process.env.WOOF_WEB);

// From the start of the navigation to the first picture on the canvas.
{
  const browser = await launch();
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const page = await openGame(browser, server.url);
    times.push(await page.evaluate(() => window.__woof.lastFrameAt));
    await page.close();
  }
  await browser.close();
  times.sort((a, b) => a - b);
  console.log(`first picture after ${times.map((t) => t.toFixed(0)).join(', ')} ms ` +
              `(median ${times[2].toFixed(0)} ms; the first load compiles the game, later ones ` +
              'may take it from the cache)');
}

const kWarmUpMs = 15000;
const kEmpty = '<!doctype html><title>timer</title><script>setInterval(() => {}, 1000);</script>';

// CPU seconds of the browser's renderer processes, and of all of them.
async function cpu(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  let renderer = 0, all = 0;
  for (const p of processInfo) {
    all += p.cpuTime;
    if (p.type === 'renderer') renderer += p.cpuTime;
  }
  return { renderer, all };
}

async function measure(open) {
  const browser = await launch();
  try {
    const page = await open(browser);
    // Past the start: the engine finishes compiling the game meanwhile.
    await sleep(kWarmUpMs);
    const before = await cpu(browser);
    const frames = await page.evaluate(() => (window.__woof ? window.__woof.frames : 0));
    await sleep(seconds * 1000);
    const after = await cpu(browser);
    const drawn = await page.evaluate(() => (window.__woof ? window.__woof.frames : 0)) - frames;
    return { renderer: after.renderer - before.renderer, all: after.all - before.all, drawn };
  } finally {
    await browser.close();
  }
}

const game = await measure(async (browser) => {
  const page = await openGame(browser, server.url);
  await settle(page, 2500);
  await typeKeys(page, 'n111Idle{enter}my{enter}y');
  await settle(page, 1000);
  return page;
});
const empty = await measure(async (browser) => {
  const page = await browser.newPage();
  await page.goto('data:text/html,' + encodeURIComponent(kEmpty));
  await sleep(1000);
  return page;
});
await server.close();

const pct = (s) => (100 * s / seconds).toFixed(2) + '%';
console.log(`idle dog over ${seconds} s: renderer ${game.renderer.toFixed(3)} s CPU (${pct(game.renderer)}), ` +
            `whole browser ${game.all.toFixed(3)} s, ${game.drawn} pictures drawn`);
console.log(`empty page with a timer: renderer ${empty.renderer.toFixed(3)} s CPU (${pct(empty.renderer)}), ` +
            `whole browser ${empty.all.toFixed(3)} s`);
console.log(`ratio (renderer): ${(game.renderer / empty.renderer).toFixed(2)}`);
