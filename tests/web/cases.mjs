// The page in a real browser, held against the desktop game's headless runs.
//   node cases.mjs CASE     (WOOF_BIN: the desktop program; WOOF_WEB: build/web)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runCase } from './browser.mjs';
import {
  headless, instrumentPage, lastPicture, messageAfter, openGame, panelDownload, pictureDifference, readPng,
  settle, sleep, tempDir, typeKeys,
} from './page.mjs';

const bin = process.env.WOOF_BIN;

// A Westie called "aged" (98 days old), auto-save on, no password.
const kNewDog = 'n111aged{enter}my{enter}y';
// A dog with a password, auto-save off.
const kPasswordDog = 'n253Rex{enter}fnbone{enter}y';

// The title's longest still moment before its menu is a two-second pause.
const kTitleQuietMs = 2500;

// The cursor blinks on its own clock on each side: either of its pictures.
function samePicture(actual, pngFile, what) {
  const expected = readPng(pngFile);
  const diff = pictureDifference(actual, expected);
  const other = actual.other ? pictureDifference(actual.other, expected) : diff;
  assert.ok(diff === null || other === null, `${what}: ${diff}`);
}

const cases = {
  // The title's picture is the desktop game's, pixel for pixel; the page
  // shows it at 4:3 in the middle.
  async title({ browser, url, dir }) {
    const out = headless(bin, dir, '{snap title}');
    const page = await openGame(browser, url);
    await settle(page, kTitleQuietMs);
    samePicture(await lastPicture(page), path.join(out, 'title.png'), 'the title');
    const box = await page.evaluate(() => {
      const c = document.getElementById('picture').getBoundingClientRect();
      const s = document.getElementById('screen').getBoundingClientRect();
      return { w: c.width, h: c.height, left: c.left - s.left, right: s.right - c.right,
               top: c.top - s.top, bottom: s.bottom - c.bottom };
    });
    assert.ok(Math.abs(box.w / box.h - 4 / 3) < 0.01, `the picture is ${box.w}x${box.h}`);
    assert.ok(Math.abs(box.left - box.right) <= 1 && Math.abs(box.top - box.bottom) <= 1,
              `the picture is off centre: ${JSON.stringify(box)}`);
    assert.equal(await page.title(), 'Woofingtale +');
    // Ctrl+F11: the sound off, said in the title for 4 s and kept for the
    // next visit.
    await page.focus('#typing');
    const pressed = Date.now();
    await page.keyboard.down('Control');
    await page.keyboard.press('F11');
    await page.keyboard.up('Control');
    assert.equal(await page.title(), 'Woofingtale + - sound off (Ctrl+F11 turns it on)');
    assert.equal(await page.$eval('[role=status]', (e) => e.textContent), 'sound off (Ctrl+F11 turns it on)',
                 'screen readers are told too');
    await page.waitForFunction(() => document.title === 'Woofingtale +', { timeout: 60000 });
    assert.ok(Date.now() - pressed >= 4000, `the note went after ${Date.now() - pressed} ms`);
    assert.equal(await page.evaluate(() => localStorage.getItem('woofingtale.soundOff')), '1');
    assert.deepEqual(page.problems, []);
  },

  // A new dog typed into the page reaches the dog's screen as in the
  // desktop game; saved, the page reloaded and the dog loaded, it is the
  // same dog, and its file is the one the desktop game writes.
  async dog({ browser, url, dir }) {
    const out = headless(bin, dir,
      `${kNewDog}{snap status}12{polls 10}{snap fed}81{snap saved}73ylaged{enter}{snap loaded}`);
    let page = await openGame(browser, url);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, kNewDog);
    samePicture(await lastPicture(page), path.join(out, 'status.png'), "the dog's screen");
    // A bone from the cupboard: its message, then the day it costs.
    await typeKeys(page, '12');
    await settle(page, 2500);
    samePicture(await lastPicture(page), path.join(out, 'fed.png'), 'the fed dog');

    await typeKeys(page, '81');
    await settle(page, 1500);
    const text = await page.evaluate(() => document.getElementById('dogs').textContent);
    assert.match(text, /AGED/, 'the panel lists the saved dog');
    assert.deepEqual(await panelDownload(page, 'AGED'), fs.readFileSync(path.join(dir, 'AGED')),
                     'the downloaded save file is the desktop game\'s');

    await page.reload();
    await page.waitForFunction(() => window.__woof.frames > 0);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, 'laged{enter}');
    samePicture(await lastPicture(page), path.join(out, 'loaded.png'), 'the loaded dog');
    assert.deepEqual(page.problems, []);
  },

  // After a reload, a dog with a password asks for it, and refuses a wrong one.
  async password({ browser, url, dir }) {
    const out = headless(bin, dir,
      `${kPasswordDog}81{snap saved}73ylRex{enter}{snap asks}cat{enter}`);
    const page = await openGame(browser, url);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, kPasswordDog + '81');
    await settle(page, 1500);
    await page.reload();
    await page.waitForFunction(() => window.__woof.frames > 0);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, 'lRex{enter}');
    samePicture(await lastPicture(page), path.join(out, 'asks.png'), 'the password prompt');
    const names = await page.evaluate(() =>
      Array.from(document.querySelectorAll('#dogs a')).map((a) => a.download));
    assert.deepEqual(names, ['REX', '.REX.password']);

    await typeKeys(page, 'cat{enter}');
    await page.waitForFunction(() => document.title.includes('ended'), { timeout: 60000 });
    samePicture(await lastPicture(page), path.join(out, 'screen.png'), 'the end');
    assert.ok(await page.$eval('#again', (b) => b.offsetParent !== null), 'no button to start again');
    await page.click('#again');
    await page.waitForFunction(() => window.__woof && window.__woof.frames > 0 &&
                               document.title === 'Woofingtale +', { timeout: 60000 });
  },

  // A dog saved by the desktop game, uploaded with its password file, loads
  // in the page as it loads on the desktop; a file that names no dog is
  // refused and stores nothing.
  async upload({ browser, url, dir }) {
    const out = headless(bin, dir,
      `${kPasswordDog}81{snap saved}73ylRex{enter}bone{enter}{snap loaded}`);
    const page = await openGame(browser, url);
    await settle(page, kTitleQuietMs);
    const input = await page.$('#upload');

    const bad = path.join(dir, 'not a dog.txt');
    fs.writeFileSync(bad, 'hello');
    assert.match(await messageAfter(page, () => input.uploadFile(bad)), /nothing was stored/);

    const pw = path.join(dir, 'REX.password');  // as a browser saves ".REX.password"
    fs.copyFileSync(path.join(dir, '.REX.password'), pw);
    assert.match(await messageAfter(page, () => input.uploadFile(path.join(dir, 'REX'), pw)),
                 /^Stored: REX, \.REX\.password\./);
    assert.deepEqual(await panelDownload(page, 'REX'), fs.readFileSync(path.join(dir, 'REX')));
    assert.deepEqual(await panelDownload(page, '.REX.password'),
                     fs.readFileSync(path.join(dir, '.REX.password')));
    // Another file of that name replaces the dog only when the player says so.
    const other = tempDir('woof-other-');
    fs.writeFileSync(path.join(other, 'REX'), Buffer.alloc(50));
    page.once('dialog', (d) => d.dismiss());
    assert.equal(await messageAfter(page, () => input.uploadFile(path.join(other, 'REX'))),
                 'Nothing was replaced.');
    assert.deepEqual(await panelDownload(page, 'REX'), fs.readFileSync(path.join(dir, 'REX')));
    fs.rmSync(other, { recursive: true, force: true });

    await page.focus('#typing');
    await typeKeys(page, 'lRex{enter}bone{enter}');
    samePicture(await lastPicture(page), path.join(out, 'loaded.png'), 'the uploaded dog');
  },

  // A dog uploaded without its password file over a protected one loads as
  // it is, without the old password; the panel deletes a dog only once the
  // player agrees, for good; a save the browser cannot store fails.
  async dogs({ browser, url, dir }) {
    headless(bin, dir, 'n253Rex{enter}fn{enter}y81');  // an unprotected Rex
    const page = await openGame(browser, url);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, kPasswordDog + '81');
    await settle(page, 1500);
    const names = () => page.evaluate(() =>
      Array.from(document.querySelectorAll('#dogs a')).map((a) => a.download));
    assert.deepEqual(await names(), ['REX', '.REX.password']);
    // Each entry says whose it is, to a screen reader too.
    const entries = [];
    for (const el of await page.$$('#dogs a, #dogs button')) {
      const node = await page.accessibility.snapshot({ root: el });
      entries.push(node.name);
    }
    assert.deepEqual(entries, ['REX', 'password file of REX', 'delete REX']);

    const input = await page.$('#upload');
    // Several files that replace the protected dog and then meet one the
    // page refuses: nothing is stored, now nor at the next save of any dog.
    const folder = () => page.evaluate(() => FS.readdir('/dogs').filter((n) => !n.startsWith('.') || n.includes('REX')).sort());
    const before = await folder();
    const protectedRex = await panelDownload(page, 'REX');
    const bad = path.join(dir, 'not a dog.txt');
    fs.writeFileSync(bad, 'hello');
    page.once('dialog', (d) => d.accept());
    assert.match(await messageAfter(page, () => input.uploadFile(path.join(dir, 'REX'), bad)),
                 /not a dog\.txt.*nothing was stored/);
    assert.deepEqual(await folder(), before);
    // What the next save of any dog does: the whole folder stored.
    assert.equal(await page.evaluate(() => Module.woof.storeDogs()), 0);
    await page.reload();
    await page.waitForFunction(() => window.__woof.frames > 0);
    await settle(page, kTitleQuietMs);
    assert.deepEqual(await names(), ['REX', '.REX.password'], 'the refused upload replaced the dog');
    assert.deepEqual(await panelDownload(page, 'REX'), protectedRex);

    page.once('dialog', (d) => d.accept());
    assert.match(await messageAfter(page, () => page.$('#upload').then((i) => i.uploadFile(path.join(dir, 'REX')))),
                 /^Stored: REX\./);
    assert.deepEqual(await names(), ['REX'], 'the old dog\'s password stayed');
    assert.deepEqual(await panelDownload(page, 'REX'), fs.readFileSync(path.join(dir, 'REX')));

    const deleteRex = async (answer) => {
      page.once('dialog', (d) => (answer ? d.accept() : d.dismiss()));
      return messageAfter(page, () => page.click('#dogs button.delete'));
    };
    assert.equal(await deleteRex(false), 'Nothing was deleted.');
    assert.deepEqual(await names(), ['REX']);
    assert.equal(await deleteRex(true), 'REX was deleted.');
    assert.deepEqual(await names(), []);
    // Everything the game kept beside it went too: its lock as well.
    assert.deepEqual(await page.evaluate(() => FS.readdir('/dogs').filter((n) => n.includes('REX'))), []);
    await page.reload();
    await page.waitForFunction(() => window.__woof.frames > 0);
    await settle(page, kTitleQuietMs);
    assert.deepEqual(await names(), [], 'the deleted dog came back');

    // Storage that fails: the save is no save, and the game ends on its error.
    await page.evaluate(() => { Module.woof.storeDogs = async () => 5; });
    await typeKeys(page, kNewDog + '81');
    await page.waitForFunction(() => document.title.includes('ended'), { timeout: 60000 });
  },

  // Leaving the page while the dog has changes not saved asks the browser's
  // own question, from a reload or "Reload now"; with nothing to lose,
  // nothing asks.
  async leaving({ browser, url }) {
    const page = await openGame(browser, url);
    const asked = [];
    page.on('dialog', (d) => {
      asked.push(d.type());
      d.dismiss();
    });
    // Resolves once the page has loaded again, or else once the question
    // was answered "stay".
    const leave = async (how) => {
      const before = asked.length;
      const loaded = page.waitForNavigation({ timeout: 15000 }).then(() => 'left');
      const stayed = (async () => {
        while (asked.length === before) await sleep(50);
        return 'stayed';
      })();
      if (how === 'button') {
        await page.evaluate(() => { document.getElementById('update').hidden = false; });
        await page.click('#reload');
      } else {
        await page.evaluate(() => location.reload());
      }
      const result = await Promise.race([loaded, stayed]);
      if (result === 'left') await page.waitForFunction(() => window.__woof.frames > 0);
      return result;
    };
    await settle(page, kTitleQuietMs);
    await typeKeys(page, 'n');  // the player has done something on the page
    assert.equal(await leave('reload'), 'left', 'the title asked');
    await settle(page, kTitleQuietMs);
    await typeKeys(page, kPasswordDog);  // auto-save off
    assert.equal(await leave('reload'), 'stayed', 'a dog never saved went without a question');
    assert.deepEqual(asked, ['beforeunload']);
    await typeKeys(page, '81');
    await settle(page, 1500);
    assert.equal(await leave('reload'), 'left', 'a saved dog asked');
    await settle(page, kTitleQuietMs);
    await typeKeys(page, 'lRex{enter}bone{enter}41');  // loaded, then something bought
    await settle(page, 1500);
    assert.equal(await leave('button'), 'stayed', '"Reload now" dropped a change');
    assert.deepEqual(asked, ['beforeunload', 'beforeunload']);
    assert.deepEqual(page.problems, []);
  },

  // A failure inside the game (loading a dog that is not there) reaches the
  // error handler through the browser's waits, as on the desktop.
  async missing({ browser, url, dir }) {
    const out = headless(bin, dir, 'lNobody{enter}');
    const page = await openGame(browser, url);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, 'lNobody{enter}');
    await page.waitForFunction(() => document.title.includes('ended'), { timeout: 60000 });
    samePicture(await lastPicture(page), path.join(out, 'screen.png'), 'the error');
    assert.deepEqual(page.problems, []);
  },

  // Game time and wall time. A frozen page's time is no game time. A tab
  // whose long timers fire late (as a background tab's do) still has a day
  // every 20 seconds: with each long sleep 9 s late, a dog left alone for
  // 80 s is 3 days old, not 2.
  async clock({ browser, url, dir }) {
    void dir;
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const setTimeoutFirst = window.setTimeout;
      window.setTimeout = (f, ms, ...rest) => setTimeoutFirst(f, ms >= 5000 ? ms + 9000 : ms, ...rest);
    });
    await page.evaluateOnNewDocument(instrumentPage);
    await page.goto(url);
    await settle(page, kTitleQuietMs);

    const session = await page.target().createCDPSession();
    const before = await page.evaluate(() => ({ game: Module.woof.now(), wall: Date.now() }));
    await session.send('Page.setWebLifecycleState', { state: 'frozen' });
    await sleep(4000);
    await session.send('Page.setWebLifecycleState', { state: 'active' });
    const after = await page.evaluate(() => ({ game: Module.woof.now(), wall: Date.now() }));
    assert.ok(after.wall - before.wall >= 4000);
    assert.ok(after.game - before.game < after.wall - before.wall - 3000,
              `the frozen page's clock went on: ${after.game - before.game} ms game time in ` +
              `${after.wall - before.wall} ms`);

    await typeKeys(page, 'n111Tab{enter}my{enter}y');
    await sleep(80000);
    const save = await panelDownload(page, 'TAB');
    assert.ok(save, 'the dog was never saved');
    assert.equal(save.readInt16LE(32), 3, 'the dog\'s age in days (the record\'s 17th field)');
  },

  // The title tune as it reaches the speakers: 17 square-wave notes at the
  // tune's pitches, each sounding 95 timer units (244.6 ms) and followed by
  // 13 units (33.5 ms) of silence.
  async sound({ browser, url, dir }) {
    void dir;
    const page = await openGame(browser, url);
    await sleep(8500);  // the tune follows a two-second pause and lasts 4.7 s
    const { rate, samples } = await page.evaluate(() => {
      const all = window.__woof.samples;
      let n = 0;
      for (const b of all) n += b.length;
      const joined = new Float32Array(n);
      let at = 0;
      for (const b of all) { joined.set(b, at); at += b.length; }
      return { rate: window.__woof.rate, samples: Array.from(joined) };
    });
    assert.ok(rate > 0 && samples.length > rate * 5, 'no sound was captured');
    // Runs of sound, measured at half the level (the fades are centred on
    // the edges).
    const level = samples.reduce((m, x) => Math.max(m, Math.abs(x)), 0);
    const runs = [];
    const loud = (i) => Math.abs(samples[i]) >= level / 2;
    for (let i = 0; i < samples.length;) {
      if (!loud(i)) { ++i; continue; }
      // A square wave passes zero between two samples, or on one: a gap of
      // a few samples is not a silence.
      let end = i + 1;
      for (let quiet = 0; end < samples.length && quiet < 8; ++end) quiet = loud(end) ? 0 : quiet + 1;
      while (!loud(end - 1)) --end;
      let crossings = 0, sign = Math.sign(samples[i]);
      for (let k = i + 1; k < end; ++k) {
        if (loud(k) && Math.sign(samples[k]) !== sign) { crossings += 1; sign = -sign; }
      }
      runs.push({ start: i, end, crossings });
      i = end;
    }
    const unit = 2048 / 1193180 * 1.5 * 1000;
    const expected = [131, 247, 220, 131, 247, 220, 262, 494, 440,
                      2093, 2093, 3951, 3951, 3520, 3520, 7040, 7040];
    assert.equal(runs.length, expected.length, `heard ${runs.length} notes`);
    runs.forEach((r, k) => {
      const ms = (r.end - r.start) / rate * 1000;
      const hz = r.crossings / 2 / ((r.end - r.start) / rate);
      assert.ok(Math.abs(ms - 95 * unit) < 1.0, `note ${k + 1} sounds ${ms.toFixed(2)} ms`);
      assert.ok(Math.abs(hz - expected[k]) / expected[k] < 0.01,
                `note ${k + 1} is ${hz.toFixed(1)} Hz, not ${expected[k]}`);
      if (k > 0) {
        const gap = (r.start - runs[k - 1].end) / rate * 1000;
        assert.ok(Math.abs(gap - 13 * unit) < 1.0, `the silence before note ${k + 1} is ${gap.toFixed(2)} ms`);
      }
    });
  },
};

await runCase('cases.mjs', cases, {
  tempPrefix: 'woof-web-',
  flags: (name) => (name === 'sound' ? ['--autoplay-policy=no-user-gesture-required'] : []),
});
