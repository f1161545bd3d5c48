// Helpers that play the page as a person would, and the desktop game's
// headless runs to hold it against.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Watches the page from its first script on: every picture the game puts on
// its canvas (the last two kept), and every sample that reaches the
// speakers, taken from the audio graph where a node meets the destination.
// A picture that only goes back to the one before the last is line input's
// cursor blinking: nothing new to wait for.
export function instrumentPage() {
  window.__woof = { frames: 0, lastFrameAt: 0, last: null, before: null, blinking: false, samples: [], rate: 0,
                    messages: 0 };
  // Every time the panel's message is written, even with the words it had.
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => { window.__woof.messages += 1; })
      .observe(document.getElementById('message'), { childList: true, characterData: true, subtree: true });
  });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (img, ...rest) {
    const w = window.__woof;
    const frame = { w: img.width, h: img.height, data: new Uint8Array(img.data) };
    const b = w.before;
    w.blinking = b !== null && b.w === frame.w && b.h === frame.h && b.data.every((v, i) => v === frame.data[i]);
    w.frames += 1;
    if (!w.blinking) w.lastFrameAt = performance.now();
    w.before = w.last;
    w.last = frame;
    return put.call(this, img, ...rest);
  };
  // The samples are taken on the audio thread, as the speakers get them: a
  // tap on the page's own thread would lose blocks whenever that thread is
  // busy (as on a machine with two cores), which the player never hears.
  const tapCode = `registerProcessor('woof-test-tap', class extends AudioWorkletProcessor {
    process(inputs, outputs) {
      const input = inputs[0][0], output = outputs[0][0];
      if (input) { output.set(input); this.port.postMessage(input.slice()); }
      return true;
    }
  });`;
  const addModule = AudioWorklet.prototype.addModule;
  AudioWorklet.prototype.addModule = function (url, ...rest) {
    const tap = URL.createObjectURL(new Blob([tapCode], { type: 'text/javascript' }));
    return addModule.call(this, tap).then(() => {
      this.__tapReady = true;
      return addModule.call(this, url, ...rest);
    });
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (dest, ...rest) {
    if (dest instanceof AudioDestinationNode && !this.__tapped) {
      this.__tapped = true;
      const ctx = dest.context;
      window.__woof.rate = ctx.sampleRate;
      let tap;
      if (ctx.audioWorklet && ctx.audioWorklet.__tapReady) {
        tap = new AudioWorkletNode(ctx, 'woof-test-tap', { numberOfInputs: 1, numberOfOutputs: 1,
                                                            outputChannelCount: [1] });
        tap.port.onmessage = (e) => window.__woof.samples.push(e.data);
      } else {
        // The page's own fallback has no worklet either.
        tap = ctx.createScriptProcessor(4096, 1, 1);
        tap.onaudioprocess = (e) => {
          window.__woof.samples.push(new Float32Array(e.inputBuffer.getChannelData(0)));
        };
      }
      connect.call(this, tap);
      connect.call(tap, dest);
    }
    return connect.call(this, dest, ...rest);
  };
}

export async function openGame(browser, url, { width = 1200, height = 800 } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.setViewport({ width, height });
  await page.evaluateOnNewDocument(instrumentPage);
  await page.goto(url);
  page.problems = problems;
  await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
  return page;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until the picture has not changed for `quietMs`, counted from the
// last key the game handled at the latest.
export async function settle(page, quietMs = 400, maxMs = 15000) {
  const start = Date.now();
  for (;;) {
    const idle = await page.evaluate(() =>
      performance.now() - Math.max(window.__woof.lastFrameAt, window.__woof.handledAt || 0));
    if (idle >= quietMs) return;
    if (Date.now() - start > maxMs) throw new Error('the picture never settled');
    await sleep(Math.min(100, quietMs - idle + 5));
  }
}

// Watches the game's side of the page (once per page load): each key the
// game takes, and when it has handled it, which is when it next sleeps
// waiting for a key, or ends.
async function watchKeys(page) {
  await page.waitForFunction(() => window.Module && Module.woof);
  await page.evaluate(() => {
    const woof = Module.woof;
    if (woof.watched) return;
    woof.watched = true;
    const w = window.__woof;
    Object.assign(w, { taken: 0, handled: 0, handledAt: 0 });
    let fresh = false;
    const handled = () => {
      if (!fresh) return;
      fresh = false;
      w.handled = w.taken;
      w.handledAt = performance.now();
    };
    const { takeKey, wait, ended } = woof;
    woof.takeKey = (...a) => {
      const k = takeKey.apply(woof, a);
      if (k) { w.taken += 1; fresh = true; }
      return k;
    };
    woof.wait = (ms, forKey) => {
      if (forKey) handled();
      return wait.call(woof, ms, forKey);
    };
    woof.ended = (...a) => { handled(); return ended.apply(woof, a); };
  });
}

// Types a key script of the headless front end's kind (characters and
// {enter}), one key at a time: each waits until the game has handled it and
// its picture has then settled.
export async function typeKeys(page, script, quietMs = 300) {
  await watchKeys(page);
  for (const m of script.matchAll(/\{(\w+)\}|./gsu)) {
    const before = await page.evaluate(() => window.__woof.taken);
    if (m[1] === 'enter') await page.keyboard.press('Enter');
    else if (m[1]) throw new Error(`no such key in these tests: {${m[1]}}`);
    else await page.keyboard.type(m[0]);
    await page.waitForFunction((n) => window.__woof.handled > n, {}, before);
    await settle(page, quietMs);
  }
}

// The game's last picture as RGB bytes.
export async function lastPicture(page) {
  const { w, h, data, other } = await page.evaluate(() => {
    const f = window.__woof.last;
    const b = window.__woof.blinking ? window.__woof.before : null;
    return { w: f.w, h: f.h, data: Array.from(f.data), other: b ? Array.from(b.data) : null };
  });
  const toRgb = (rgba) => {
    const rgb = Buffer.alloc(w * h * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
    }
    return rgb;
  };
  // While the cursor blinks, the picture with it lit or dark.
  return { w, h, rgb: toRgb(data), other: other ? { w, h, rgb: toRgb(other) } : null };
}

// A PNG as RGB bytes (ImageMagick decodes it).
export function readPng(file) {
  const ppm = execFileSync('convert', [file, '-depth', '8', 'ppm:-']);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 32).toString('latin1'));
  if (!header) throw new Error(`${file} did not decode`);
  const offset = header[0].length;
  return { w: Number(header[1]), h: Number(header[2]), rgb: ppm.subarray(offset) };
}

// How two pictures differ: null when they are the same.
export function pictureDifference(a, b) {
  if (a.w !== b.w || a.h !== b.h) return `sizes ${a.w}x${a.h} and ${b.w}x${b.h}`;
  let differ = 0, first = -1;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      if (first < 0) first = i / 3;
      differ += 1;
    }
  }
  if (differ === 0) return null;
  return `${differ} pixels differ, the first at (${first % a.w}, ${Math.floor(first / a.w)})`;
}

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// The desktop game without a screen, in `dir` (where it keeps its dogs);
// snaps and the final picture go to dir/out.
export function headless(bin, dir, keys) {
  try {
    execFileSync(bin, ['--headless', '--keys', keys, '--out', path.join(dir, 'out')],
                 { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    if (e.status !== 3) throw new Error(`the headless run failed: ${e.stderr}`);
  }
  return path.join(dir, 'out');
}

// Does `action` and waits until the panel's message is written anew (the
// same words as before count: the player was told again); gives its text.
export async function messageAfter(page, action) {
  const before = await page.evaluate(() => window.__woof.messages);
  await action();
  await page.waitForFunction((n) => window.__woof.messages > n, {}, before);
  return page.$eval('#message', (m) => m.textContent);
}

// A file the page offers for download in its panel, as bytes.
export async function panelDownload(page, name) {
  const bytes = await page.evaluate(async (n) => {
    const a = Array.from(document.querySelectorAll('#dogs a')).find((x) => x.download === n);
    if (!a) return null;
    return Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()));
  }, name);
  return bytes && Buffer.from(bytes);
}
