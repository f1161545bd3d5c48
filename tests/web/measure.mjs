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

// From the start of the navigation to the first picture on the canvas, and
// to the title's box, which the game draws after its own 4.95 s of pauses:
// five first visits (each in a new browser), and five later ones (the
// files from the service worker's cache).
{
  const median = (xs) => xs.slice().sort((a, b) => a - b)[2];
  const show = (xs) => xs.map((t) => t.toFixed(0)).join(', ');
  const first = [], firstBox = [], later = [], laterBox = [];
  for (let i = 0; i < 5; ++i) {
    const browser = await launch();
    let page = await openGame(browser, server.url);
    first.push(await page.evaluate(() => window.__woof.lastFrameAt));
    await settle(page, 2500);
    firstBox.push(await page.evaluate(() => window.__woof.lastFrameAt));
    // Until the service worker holds the files (a page without one: a while).
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                               { timeout: 5000 }).catch(() => {});
    await page.close();
    page = await openGame(browser, server.url);
    later.push(await page.evaluate(() => window.__woof.lastFrameAt));
    await settle(page, 2500);
    laterBox.push(await page.evaluate(() => window.__woof.lastFrameAt));
    await browser.close();
  }
  console.log(`first visit: first picture after ${show(first)} ms (median ${median(first).toFixed(0)}), ` +
              `title box after ${show(firstBox)} ms (median ${median(firstBox).toFixed(0)})`);
  console.log(`later visit: first picture after ${show(later)} ms (median ${median(later).toFixed(0)}), ` +
              `title box after ${show(laterBox)} ms (median ${median(laterBox).toFixed(0)})`);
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
