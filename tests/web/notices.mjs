// The page's notices and its choices for fingers, in a browser.
//   node notices.mjs CASE             in the system's chromium (WOOF_BIN: the
//                                     desktop program; WOOF_WEB: build/web)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { runCase } from './browser.mjs';
import { headless, instrumentPage, messageAfter, settle, typeKeys } from './page.mjs';

const bin = process.env.WOOF_BIN;
const kTitleQuietMs = 2500;

// On a phone: a new dog made, fed and saved by tapping the screens'
// choices, the typed answers typed; each choice a button of 44 px or more
// that a screen reader names by its text. `view` says where the screen's
// words are read (`text`), where a tap brings up the keyboard (`typeOn`),
// and checks each button met against the page's other boxes (`placed`).
async function newDogByTaps(browser, url, view) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  // Every box that moves on the page, from its first script on: what a
  // layout shift is for the browser's own measures.
  await page.evaluateOnNewDocument(() => {
    window.__shifts = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        window.__shifts.push(e.sources.map((m) => (m.node ? m.node.id || m.node.nodeName : '?')).join(' '));
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await page.evaluateOnNewDocument(instrumentPage);
  await page.goto(url);
  await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
  if (view.large) await page.tap('#large');
  const tap = async (label) => {
    const button = await page.waitForFunction((l) =>
      Array.from(document.querySelectorAll('#choices button')).find((b) => b.textContent === l),
    { timeout: 60000 }, label);
    const box = await button.boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, `"${label}" is ${box.width}x${box.height} px`);
    if (view.placed) await view.placed(page, label, box);
    await button.tap();
  };
  const shows = (text) => page.waitForFunction((where, t) =>
    document.querySelector(where).textContent.includes(t), { timeout: 60000 }, view.text, text);
  const type = async (text) => {
    await page.tap(view.typeOn);
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  };

  await tap('New Game');
  await tap('Labrador');
  await tap('Brown');
  await tap('Light Blue');
  await shows('Name(and then press enter):');
  assert.equal(await page.$$eval('#choices button', (b) => b.length), 0, 'a typed answer offers no buttons');
  await type('Rex');
  await tap('M');
  await tap('N');
  await shows('password');
  await type('');
  await tap('Y');
  await shows('(1)Food');
  // What a screen reader finds: a toolbar of buttons named by their text.
  const find = (node) => node.role === 'toolbar' && node.name === 'Choices' ? node
    : (node.children || []).map(find).find((n) => n);
  const group = find(await page.accessibility.snapshot({ interestingOnly: false }));
  assert.ok(group, 'no toolbar of choices for screen readers');
  assert.deepEqual(group.children.filter((c) => c.role !== 'generic').map((c) => `${c.role} ${c.name}`),
                   ['Food', 'Vet', 'Games', 'Shop', 'Work', 'Toilet', 'Quit', 'Save'].map((n) => `button ${n}`));
  await tap('Food');
  await tap('Bones: 1');
  // The bone's own words: the dog's screen after them shows -10% only
  // until the day the bone costs, a few milliseconds later.
  await shows('Hunger reduced by 10%');
  await tap('Save');
  await tap('Save and return to game');
  await page.waitForFunction(() => document.getElementById('dogs').textContent.includes('REX'),
                             { timeout: 60000 });
  assert.deepEqual(problems, []);
  return page;
}

const cases = {
  // In the large-text view, the choices below the words.
  async taps({ browser, url }) {
    await newDogByTaps(browser, url, { large: true, text: '#largetext', typeOn: '#largetext' });
  },

  // On the picture: each choice in the room below the picture, which never
  // moves nor changes its size for them; nothing on the page moves at all.
  async taps_picture({ browser, url }) {
    const pictureBox = (page) => page.$eval('#picture', (c) => JSON.stringify(c.getBoundingClientRect()));
    let first = null;
    const placed = async (page, label, box) => {
      const picture = JSON.parse(await pictureBox(page));
      first = first || picture;
      assert.deepEqual(picture, first, `the picture moved by "${label}"`);
      assert.ok(box.y >= picture.bottom, `"${label}" lies over the picture: ${JSON.stringify({ box, picture })}`);
      const panel = await page.$eval('#panel', (p) => p.getBoundingClientRect().top);
      assert.ok(box.y + box.height <= panel, `"${label}" lies over the panel`);
    };
    const page = await newDogByTaps(browser, url, { large: false, text: '#reader', typeOn: '#picture', placed });
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('picture')).visibility),
                 'visible', 'the picture gave way to the large text');
    assert.deepEqual(await page.evaluate(() => window.__shifts), [], 'boxes that moved');
  },

  // A dog left alone in a hidden tab: the title marks each warning, and the
  // Notification constructor is called for one only once the player has
  // pressed the button, and then with the dog's name; the browser's
  // question comes at that press, never at load.
  async notify({ browser, url, dir }) {
    // Rex a day from warning of everything, auto-save off.
    headless(bin, dir, 'n252Rex{enter}MY{enter}Y{wait 21}');
    const file = path.join(dir, 'REX');
    const record = fs.readFileSync(file);
    record.writeInt16LE(69, 4);   // hunger
    record.writeInt16LE(31, 14);  // health
    record.writeInt16LE(68, 18);  // bladder
    record.writeInt16LE(0, 20);   // auto-save
    fs.writeFileSync(file, record);

    await browser.defaultBrowserContext().overridePermissions(url, ['notifications']);
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.__notices = [];
      window.__asked = 0;
      const Real = window.Notification;
      window.Notification = function (title, options) {
        window.__notices.push([title, options.body]);
        return new Real(title, options);
      };
      Object.defineProperty(window.Notification, 'permission', { get: () => Real.permission });
      window.Notification.requestPermission = () => { window.__asked += 1; return Real.requestPermission(); };
    });
    await page.evaluateOnNewDocument(instrumentPage);
    await page.goto(url);
    await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
    await settle(page, kTitleQuietMs);
    const input = await page.$('#upload');
    assert.match(await messageAfter(page, () => input.uploadFile(file)), /^Stored: REX\./);
    await page.focus('#typing');
    await typeKeys(page, 'lRex{enter}');

    // Another tab in front: this one is hidden.
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.hidden), true, 'the game\'s tab is not hidden');
    // (A hidden tab has no animation frames: the waits poll.)
    // Day 2's warnings, unseen: the title is marked, no notification.
    await page.waitForFunction(() => document.title.startsWith('(!) '), { timeout: 90000, polling: 250 });
    assert.deepEqual(await page.evaluate(() => [window.__notices, window.__asked]), [[], 0]);

    await page.bringToFront();
    await page.waitForFunction(() => !document.title.startsWith('(!)'));
    await page.click('#notify');
    await page.waitForFunction(() => document.getElementById('notify').getAttribute('aria-pressed') === 'true');
    assert.equal(await page.evaluate(() => window.__asked), 1);
    await other.bringToFront();
    // Day 3's, one notification a warning.
    await page.waitForFunction(() => window.__notices.length >= 3, { timeout: 90000, polling: 250 });
    assert.deepEqual(await page.evaluate(() => window.__notices), [
      ['Rex needs the toilet', 'Bladder: 72%'], ['Rex is hungry', 'Hunger: 79%'], ['Rex is unwell', 'Health: 29%'],
    ]);
    assert.ok((await page.title()).startsWith('(!) '));
    assert.equal(await page.evaluate(() => localStorage.getItem('woofingtale.notify')), '1');
  },
};

await runCase('notices.mjs', cases, { tempPrefix: 'woof-web-' });
