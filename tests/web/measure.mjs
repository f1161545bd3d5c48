// The page's figures: how soon the first picture shows after the page
// opens (five loads, against the floor and an older build), how long it
// blocks a processor four times slower as it starts, and what an
// idle dog's tab costs: the renderer's CPU time over a minute with a dog on
// its screen, against an empty page with a one-second timer.
//   node measure.mjs [SECONDS]      (WOOF_WEB: build/web; WOOF_WEB_BEFORE: an older build)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, serve } from './browser.mjs';
import { instrumentPage, openGame, settle, sleep, typeKeys } from './page.mjs';

const seconds = Number(process.argv[2] || 60);
if (!(seconds > 0)) { console.error('usage: node measure.mjs [SECONDS]'); process.exit(2); }
const server = await serve(process.env.WOOF_WEB);
// The floor: a page that puts one picture on a canvas as soon as its script
// runs, and keeps a timer.
const kFloorPage = '<!doctype html><title>floor</title><canvas id="c" width="640" height="400"></canvas><script>' +
  'const c = document.getElementById("c").getContext("2d");' +
  'c.putImageData(new ImageData(640, 400), 0, 0); setInterval(() => {}, 1000);</script>';

// From the start of the navigation to the first picture on the canvas, and
// to the title's box in its last colour, which the game draws after its own
// 4.95 s of pauses (the picture before the menu line, a pause later): five
// first visits (each in a new browser), and five later ones (the files from
// the service worker's cache). Against the simplest page that shows a
// picture: one canvas drawn once by its script, with a timer. With
// WOOF_WEB_BEFORE naming an older build, that build too, each round taking
// the pages in turn so that all meet the same load on the machine.
{
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const show = (xs) => xs.map((t) => t.toFixed(0)).join(', ');
  const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'woof-floor-'));
  fs.writeFileSync(path.join(floorDir, 'index.html'), kFloorPage);
  const floor = await serve(floorDir);
  const pages = [{ name: 'this build', server }];
  if (process.env.WOOF_WEB_BEFORE) pages.unshift({ name: 'before', server: await serve(process.env.WOOF_WEB_BEFORE) });
  for (const p of pages) Object.assign(p, { first: [], firstBox: [], later: [], laterBox: [] });
  const floorFirst = [];
  const frameTimes = () => { window.__times = []; const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) { window.__times.push(performance.now()); return put.apply(this, a); }; };
  const visit = async (browser, url) => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(frameTimes);
    await page.evaluateOnNewDocument(instrumentPage);
    await page.goto(url);
    await page.waitForFunction(() => window.__times.length > 0, { timeout: 20000 });
    return page;
  };
  const box = async (page) => {
    await settle(page, 2500);
    return page.evaluate(() => window.__times[window.__times.length - 2]);
  };
  for (let i = 0; i < 5; ++i) {
    for (const p of pages) {
      const browser = await launch();
      let page = await visit(browser, p.server.url);
      p.first.push(await page.evaluate(() => window.__times[0]));
      p.firstBox.push(await box(page));
      // Until the service worker holds the files (a page without one: a while).
      await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
                                 { timeout: 5000 }).catch(() => {});
      await page.close();
      page = await visit(browser, p.server.url);
      p.later.push(await page.evaluate(() => window.__times[0]));
      p.laterBox.push(await box(page));
      await browser.close();
    }
    const browser = await launch();
    const page = await visit(browser, floor.url);
    floorFirst.push(await page.evaluate(() => window.__times[0]));
    await browser.close();
  }
  for (const p of pages) {
    console.log(`${p.name}, first visit: first picture after ${show(p.first)} ms (median ${median(p.first).toFixed(0)}, ` +
                `${(median(p.first) / median(floorFirst)).toFixed(1)} x the floor), ` +
                `title box after ${show(p.firstBox)} ms (median ${median(p.firstBox).toFixed(0)})`);
    console.log(`${p.name}, later visit: first picture after ${show(p.later)} ms (median ${median(p.later).toFixed(0)}), ` +
                `title box after ${show(p.laterBox)} ms (median ${median(p.laterBox).toFixed(0)})`);
    if (p.server !== server) await p.server.close();
  }
  console.log(`floor (one canvas and a timer): first picture after ${show(floorFirst)} ms ` +
              `(median ${median(floorFirst).toFixed(0)})`);
  await floor.close();
  fs.rmSync(floorDir, { recursive: true, force: true });
}

// The page's blocking time as a phone would see it: the processor four
// times slower, every task longer than 50 ms (the browser's own long tasks)
// from the navigation to the title's box, their longest and the sum of
// what each takes over 50 ms; five first visits, each in a new browser, the
// pages in turn. A blocked page is slow to answer a tap or a key.
{
  const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const floorDir = fs.mkdtempSync(path.join(os.tmpdir(), 'woof-floor-'));
  fs.writeFileSync(path.join(floorDir, 'index.html'), kFloorPage);
  const pages = [{ name: 'this build', server }, { name: 'floor', server: await serve(floorDir) }];
  if (process.env.WOOF_WEB_BEFORE) pages.unshift({ name: 'before', server: await serve(process.env.WOOF_WEB_BEFORE) });
  for (const p of pages) Object.assign(p, { longest: [], blocking: [] });
  for (let i = 0; i < 5; ++i) {
    for (const p of pages) {
      const browser = await launch();
      const page = await browser.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.evaluateOnNewDocument(() => {
        window.__long = [];
        new PerformanceObserver((list) => { for (const e of list.getEntries()) window.__long.push(e.duration); })
          .observe({ type: 'longtask', buffered: true });
      });
      await page.goto(p.server.url);
      await sleep(6000);  // past the title's box (4.95 s of the game's pauses)
      const long = await page.evaluate(() => window.__long);
      p.longest.push(Math.max(0, ...long));
      p.blocking.push(long.reduce((sum, d) => sum + Math.max(0, d - 50), 0));
      await browser.close();
    }
  }
  for (const p of pages) {
    console.log(`${p.name}, four times slower: longest task ${p.longest.map((t) => t.toFixed(0)).join(', ')} ms ` +
                `(median ${median(p.longest).toFixed(0)}), blocking ${p.blocking.map((t) => t.toFixed(0)).join(', ')} ms ` +
                `(median ${median(p.blocking).toFixed(0)})`);
    if (p.server !== server) await p.server.close();
  }
  fs.rmSync(floorDir, { recursive: true, force: true });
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
