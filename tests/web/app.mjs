// The page as an app: installable, offline, small over the wire and
// playable on a phone, in the system's chromium.
//   node app.mjs CASE   (WOOF_BIN: the desktop program; WOOF_WEB: build/web;
//                        WOOF_SOURCE: the checkout, for the wire case)
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { runCase, serve } from './browser.mjs';
import {
  headless, instrumentPage, lastPicture, openGame, pictureDifference, readPng, settle, sleep,
  typeKeys,
} from './page.mjs';

const bin = process.env.WOOF_BIN;
const web = process.env.WOOF_WEB && path.resolve(process.env.WOOF_WEB);
const source = process.env.WOOF_SOURCE || path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

const kNewDog = 'n111aged{enter}my{enter}y';
const kTitleQuietMs = 2500;
// A first visit, everything the page and its service worker fetch. Raised
// from 200 KB when the game's code took in the page's notices, the saves'
// ownership and lock rules and the one UTF-8 codec (208 KB measured): a
// guard against a file sent uncompressed or twice, not a squeeze on features.
const kFirstVisitBudget = 215 * 1000;

function samePicture(actual, pngFile, what) {
  const diff = pictureDifference(actual, readPng(pngFile));
  assert.equal(diff, null, `${what}: ${diff}`);
}

// A copy of the page in its own folder, served on its own port: a test may
// change it (a new build) or take it away (offline).
async function servedCopy(dir) {
  const copy = path.join(dir, 'page');
  fs.cpSync(web, copy, { recursive: true });
  return { copy, server: await serve(copy) };
}

// Waits until a service worker controls the page, and gives the cache's
// name and the addresses it holds.
async function controlled(page) {
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 60000 });
  return page.evaluate(async () => {
    const names = await caches.keys();
    const held = {};
    for (const n of names) held[n] = (await (await caches.open(n)).keys()).map((r) => new URL(r.url).pathname);
    return { names, held };
  });
}

// Until the page has drawn a frame after a change of its size, by when its
// size handlers have run.
const laidOut = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

const cacheNameOf = (dir) => /const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

const cases = {
  // The browser finds nothing missing to install the page, the manifest's
  // icons are there in both kinds, and after the first visit the service
  // worker holds every file of the page.
  async install({ browser, dir }) {
    const { copy, server } = await servedCopy(dir);
    try {
      const page = await openGame(browser, server.url);
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const icons = JSON.parse(manifest.data).icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
      assert.deepEqual(icons, ['192x192 any', '192x192 maskable', '512x512 any', '512x512 maskable']);
      for (const icon of JSON.parse(manifest.data).icons) {
        const size = Number(icon.sizes.split('x')[0]);
        const png = readPng(path.join(copy, icon.src));
        assert.deepEqual([png.w, png.h], [size, size], icon.src);
      }

      const { names, held } = await controlled(page);
      assert.deepEqual(names, [cacheNameOf(copy)]);
      const files = ['/', '/woofingtale.js', '/woofingtale.wasm', '/woofingtale.data',
        '/audio_worklet.js', '/manifest.webmanifest', '/icon-192.png', '/icon-512.png',
        '/icon-maskable-192.png', '/icon-maskable-512.png'];
      assert.deepEqual(held[names[0]].slice().sort(), files.slice().sort());
      console.log(`cache ${names[0]} holds ${held[names[0]].join(' ')}`);
      assert.deepEqual(page.problems, []);
    } finally {
      await server.close();
    }
  },

  // After one visit the page starts with the server gone, shows the title
  // as the desktop game does, and loads the dog saved on that visit.
  async offline({ browser, dir }) {
    const out = headless(bin, dir, `{snap title}${kNewDog}81{polls 10}73ylaged{enter}{snap loaded}`);
    const { server } = await servedCopy(dir);
    let page;
    try {
      page = await openGame(browser, server.url);
      await controlled(page);
      await settle(page, kTitleQuietMs);
      await typeKeys(page, kNewDog);
      await typeKeys(page, '81');
      // Until the browser's storage holds the whole save, its journal gone.
      await page.waitForFunction(() => new Promise((resolve) => {
        const open = indexedDB.open('/dogs');
        open.onerror = () => resolve(false);
        open.onsuccess = () => {
          const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          get.onsuccess = () => {
            const keys = get.result;
            const tx = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/dogs/AGED');
            tx.onsuccess = () => {
              open.result.close();
              resolve(!!tx.result && tx.result.contents.length === 50 && !keys.some((k) => /journal/.test(k)));
            };
          };
        };
      }), { polling: 200, timeout: 60000 });
    } finally {
      await server.close();
    }
    await page.reload();
    await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
    await settle(page, kTitleQuietMs);
    samePicture(await lastPicture(page), path.join(out, 'title.png'), 'the title offline');
    await typeKeys(page, 'laged{enter}');
    // The dog's screen, however busy the machine.
    await page.waitForFunction(() => window.__woof.last.w === 320, { timeout: 60000 });
    await settle(page, 1000);
    samePicture(await lastPicture(page), path.join(out, 'loaded.png'), 'the dog loaded offline');
    assert.deepEqual(page.problems, []);
  },

  // A new build (here: a changed index.html, finished as the build does)
  // is found by a page that is open, which is told and keeps running what
  // it loaded, and at the next load, which runs the new files; each time
  // only the newest cache is left.
  async update({ browser, dir }) {
    const { copy, server } = await servedCopy(dir);
    const sources = path.join(dir, 'sources');
    fs.cpSync(path.join(source, 'platform/web'), sources, { recursive: true });
    // Another build: index.html with a mark, finished as the build does.
    const build = (mark) => {
      fs.appendFileSync(path.join(sources, 'index.html'), `<!-- ${mark} -->\n`);
      execFileSync('python3', [path.join(sources, 'finish_page.py'), copy, sources, 'test']);
      return cacheNameOf(copy);
    };
    const told = () => page.evaluate(() => !document.getElementById('update').hidden);
    const loaded = async () => {
      await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
      return page.content();
    };
    let page;
    try {
      page = await openGame(browser, server.url);
      const first = (await controlled(page)).names[0];
      assert.equal(await told(), false);

      // The page shown again (as after another tab) looks for a new build.
      const second = build('second build');
      assert.notEqual(second, first, 'a changed file gives the cache a new name');
      await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
      await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 60000 });
      assert.ok(!(await page.content()).includes('second build'), 'the open page kept its files');
      // The old cache goes as the new worker finishes taking over.
      await page.waitForFunction(async (name) => (await caches.keys()).join() === name, { timeout: 60000 }, second);
      await page.reload();
      assert.ok((await loaded()).includes('second build'), 'the next load runs the second build');

      // A build found by a load: that load still runs the one before and
      // is told; the load after it runs the new one.
      const third = build('third build');
      await page.reload();
      assert.ok(!(await loaded()).includes('third build'));
      await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 60000 });
      await page.reload();
      assert.ok((await loaded()).includes('third build'), 'the second load runs the third build');
      await page.waitForFunction(async (name) => (await caches.keys()).join() === name, { timeout: 60000 }, third);
      assert.equal(await told(), false);
      assert.deepEqual(page.problems, []);
    } finally {
      await server.close();
    }
  },

  // A phone held upright and on its side: the picture takes the width, then
  // the height; a hint says to turn it; every button is large enough for a
  // finger; a tap brings the keyboard without moving the page; a new dog is
  // made by typing; the large-text view shows its screen in words, wrapped,
  // and is still chosen after a reload.
  async phone({ browser, dir }) {
    const out = headless(bin, dir, `${kNewDog}{snap status}`);
    const server = await serve(web);
    try {
      const page = await browser.newPage();
      const problems = [];
      page.on('pageerror', (e) => problems.push(e.message));
      const upright = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
      await page.setViewport(upright);
      await page.evaluateOnNewDocument(instrumentPage);
      await page.goto(server.url);
      await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
      const boxes = () => page.evaluate(() => {
        const r = (id) => { const b = document.getElementById(id).getBoundingClientRect(); return { w: b.width, h: b.height, x: b.x, y: b.y }; };
        const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
        return { picture: r('picture'), panel: r('panel'), turn: shown('turn'), scroll: [window.scrollX, window.scrollY],
                 w: innerWidth, h: innerHeight };
      });
      let b = await boxes();
      assert.ok(b.picture.w >= b.w - 1, `upright, the picture is ${b.picture.w} of ${b.w} px wide`);
      assert.ok(b.turn, 'upright, the page says to turn the phone');

      await page.setViewport({ ...upright, width: 844, height: 390, isLandscape: true });
      await laidOut(page);
      b = await boxes();
      assert.ok(b.picture.h >= b.h - 1, `on its side, the picture is ${b.picture.h} of ${b.h} px high`);
      assert.ok(!b.turn, 'on its side, no hint to turn');
      assert.equal(b.panel.h, b.h, 'on its side, the panel beside the picture is as high as the screen');
      await page.setViewport(upright);
      await laidOut(page);

      // Buttons at the size a finger needs (the end's button before it shows).
      const small = await page.evaluate(() => {
        document.getElementById('again').style.display = 'block';
        document.getElementById('update').hidden = false;
        const bad = [];
        for (const el of document.querySelectorAll('#panel button, #again')) {
          const r = el.getBoundingClientRect();
          if (r.width < 44 || r.height < 44) bad.push(`${el.id || el.textContent.trim()} ${r.width}x${r.height}`);
        }
        document.getElementById('again').style.display = '';
        document.getElementById('update').hidden = true;
        return bad;
      });
      assert.deepEqual(small, [], 'touch targets under 44 px');

      await settle(page, kTitleQuietMs);
      const before = await boxes();
      await page.tap('#picture');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'a tap readies the keyboard');
      const after = await boxes();
      assert.deepEqual(after.picture, before.picture, 'the picture stays where it was');
      assert.deepEqual(after.scroll, [0, 0], 'the page does not scroll');
      await typeKeys(page, kNewDog);
      samePicture(await lastPicture(page), path.join(out, 'status.png'), "the new dog's screen");

      const shownText = () => page.evaluate(() => document.getElementById('largetext').textContent);
      await page.tap('#large');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing',
                   'the switch keeps the keyboard');
      const large = () => page.evaluate(() => {
        const box = document.getElementById('largetext');
        const p = box.querySelector('p');
        return { shown: getComputedStyle(box).display !== 'none',
                 picture: getComputedStyle(document.getElementById('picture')).visibility,
                 size: p ? parseFloat(getComputedStyle(p).fontSize) : 0,
                 lines: Array.from(box.querySelectorAll('p'), (x) => x.textContent),
                 overflow: box.scrollWidth - box.clientWidth };
      });
      let view = await large();
      assert.ok(view.shown && view.picture === 'hidden', 'the large text shows instead of the picture');
      assert.ok(view.size >= 16, `the large text is ${view.size} px`);
      assert.equal(view.overflow, 0, 'the lines wrap to the width');
      assert.match(view.lines[0], /^A .* coat and .* eyes/, 'the portrait in words comes first');
      assert.ok(view.lines.some((l) => /\(1\)\s*Food/.test(l)), `the menu is there: ${view.lines.join(' | ')}`);
      assert.ok(view.lines.some((l) => /Money/.test(l)), 'the gauges are there');
      // The next key reaches the game: the food menu.
      const dogsScreen = await shownText();
      await page.keyboard.type('1');
      await page.waitForFunction((was) => document.getElementById('largetext').textContent !== was,
                                 { timeout: 60000 }, dogsScreen);

      // The dog was never saved: the browser asks first, and the player goes.
      page.once('dialog', (d) => d.accept());
      await page.reload();
      await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
      // The title in words, after its opening screen.
      await page.waitForFunction(() => /Woofingtale/.test(document.getElementById('largetext').textContent),
                                 { timeout: 60000 });
      assert.ok((await large()).shown, 'the large text is still chosen after a reload');
      await page.tap('#large');
      assert.equal((await large()).picture, 'visible', 'the switch brings the picture back');
      assert.deepEqual(problems, []);
    } finally {
      await server.close();
    }
  },

  // A first visit through `web.sh --serve` as the browser's network sees
  // it: each file precompressed, the page and the service worker's fetches
  // within the budget.
  async wire({ browser }) {
    const server = spawn(path.join(source, 'scripts/web.sh'), ['--serve', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'], detached: true });
    try {
      const url = await new Promise((resolve, reject) => {
        let text = '';
        server.stdout.on('data', (d) => {
          text += d;
          const m = /http:\/\/localhost:(\d+)\//.exec(text);
          if (m) resolve(`http://127.0.0.1:${m[1]}/`);
        });
        server.on('exit', (code) => reject(new Error(`web.sh --serve ended (${code}): ${text}`)));
      });
      const seen = new Map();
      const watch = (cdp, who) => {
        cdp.on('Network.responseReceived', (e) => {
          seen.set(e.requestId, { who, url: e.response.url, status: e.response.status,
                                  encoding: e.response.headers['Content-Encoding'] || e.response.headers['content-encoding'] || '',
                                  bytes: 0 });
        });
        const finished = (e) => {
          const r = seen.get(e.requestId);
          if (r) { r.bytes = e.encodedDataLength || 0; r.done = true; }
        };
        cdp.on('Network.loadingFinished', finished);
        cdp.on('Network.loadingFailed', finished);
        return cdp.send('Network.enable');
      };
      browser.on('targetcreated', async (t) => {
        if (t.type() === 'service_worker') watch(await t.createCDPSession(), 'worker');
      });
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(instrumentPage);
      await watch(await page.createCDPSession(), 'page');
      await page.goto(url);
      await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
      await controlled(page);
      // Until every response seen has come to its end.
      while ([...seen.values()].some((r) => !r.done)) await sleep(50);
      const all = [...seen.values()];
      let total = 0;
      for (const r of all) {
        total += r.bytes;
        console.log(`${r.who.padEnd(6)} ${String(r.status).padEnd(4)} ${(r.encoding || '-').padEnd(5)} ` +
                    `${String(r.bytes).padStart(7)}  ${new URL(r.url).pathname}`);
      }
      console.log(`first visit: ${total} bytes over the wire`);
      const wasm = all.find((r) => r.who === 'page' && r.url.endsWith('/woofingtale.wasm'));
      assert.ok(wasm && /^(br|gzip)$/.test(wasm.encoding), `the game's code came as ${wasm && wasm.encoding}`);
      assert.ok(total <= kFirstVisitBudget, `a first visit took ${total} bytes`);
    } finally {
      process.kill(-server.pid, 'SIGTERM');
    }
  },
};

await runCase('app.mjs', cases, { needs: 'sw.js', served: false, tempPrefix: 'woof-app-' });
