// The page as a screen reader takes it: its accessibility tree and what its
// live text announces, a keyboard alone, and its flashing with reduced
// motion asked for.
//   node reader.mjs CASE    (WOOF_WEB: build/web)
import assert from 'node:assert/strict';
import { runCase } from './browser.mjs';
import { instrumentPage, settle, typeKeys } from './page.mjs';

const kTitleQuietMs = 2500;

// From the page's first script on: every line the live text gains, in
// order ("--- new screen" where it was emptied for a new screen; typed
// characters as "typed: X"), and when each picture was put on the canvas,
// with the live text at that moment.
function listen() {
  window.__heard = [];
  window.__frames = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const box = document.getElementById('reader');
    window.__frames.push({ at: performance.now(), text: box ? box.textContent : '' });
    return put.apply(this, args);
  };
  document.addEventListener('DOMContentLoaded', () => {
    const box = document.getElementById('reader');
    new MutationObserver((records) => {
      for (const r of records) {
        // All lines at once: a new screen.
        if (r.target === box && r.removedNodes.length > 0 && !r.previousSibling && !r.nextSibling) {
          window.__heard.push({ at: performance.now(), text: '--- new screen' });
        }
        for (const n of r.addedNodes) {
          const typed = r.target !== box;
          window.__heard.push({ at: performance.now(),
                                text: (typed ? 'typed: ' : '') + n.textContent });
        }
      }
    }).observe(box, { childList: true, subtree: true });
  });
}


// The text of the page's live element as the accessibility tree holds it.
async function readerText(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const log = (function find(n) {
    if (!n) return null;
    if (n.role === 'log') return n;
    for (const c of n.children || []) {
      const f = find(c);
      if (f) return f;
    }
    return null;
  })(tree);
  assert.ok(log, 'the accessibility tree has no log');
  assert.equal(log.name, 'Game screen');
  const lines = [];
  (function collect(n) {
    if (n.role === 'paragraph') {
      const words = [];
      (function text(m) {
        if (m.role === 'StaticText' || m.role === 'text') words.push(m.name);
        for (const c of m.children || []) text(c);
      })(n);
      lines.push(words.join(''));
      return;
    }
    for (const c of n.children || []) collect(c);
  })(log);
  return lines;
}

async function heardSince(page, from) {
  return page.evaluate((k) => window.__heard.slice(k).map((h) => h.text), from);
}

async function newPage(browser, url, reduce = false) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.setViewport({ width: 1200, height: 800 });
  if (reduce) await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.evaluateOnNewDocument(listen);
  // The shared watcher too, which settle() reads.
  await page.evaluateOnNewDocument(instrumentPage);
  await page.goto(url);
  page.problems = problems;
  await page.waitForFunction(() => window.__woof.frames > 0, { timeout: 60000 });
  return page;
}

// A black Westie with dark blue eyes, auto-save on, no password: Rex, or
// "aged", who starts 98 days old.
const newDog = (name) => `111${name}{enter}my{enter}y`;

const cases = {
  // The title's menu, then the first question and no title, then the dog in
  // words and its gauges; a day on the dog's screen says only what changed.
  async tree({ browser, url }) {
    const page = await newPage(browser, url);
    await settle(page, kTitleQuietMs);
    let lines = await readerText(page);
    assert.ok(lines.includes('(N)ew Game (L)oad Game (C)redits (Q)uit'), `the title: ${lines}`);
    assert.ok(lines.includes('Woofingtale +'), `the title: ${lines}`);
    const title = await heardSince(page, 0);

    let mark = title.length;
    await typeKeys(page, 'n');
    lines = await readerText(page);
    assert.ok(lines.includes('Create a new charater.'), `the first question: ${lines}`);
    assert.ok(lines.includes('Type of Dog: (1)Westie'), `the first question: ${lines}`);
    // (The choice itself, "New Game", is said first.)
    assert.ok(!lines.some((l) => /\(N\)ew Game|Woofingtale/.test(l)), `the title is still there: ${lines}`);
    assert.equal(lines[0], 'New Game');

    await typeKeys(page, newDog('Rex'));
    await settle(page, 1000);
    const questions = await heardSince(page, mark);
    lines = await readerText(page);
    assert.ok(lines.includes('A Westie with a black coat and dark blue eyes'), `the dog: ${lines}`);
    for (const gauge of [/^Money: \$ ?500 Age\(in days\): 0$/, /^Happiness: 100% Hunger: 0%$/,
                         /^Health: 100% Loniness: 0%$/, /^Bladder: 0% Bordness: 0%$/])
      assert.ok(lines.some((l) => gauge.test(l)), `no ${gauge} on the dog's screen: ${lines}`);
    // The typed name and the password's mask were echoed; each single key's
    // choice was said (the breed, the sex, auto-save).
    assert.ok(questions.includes('typed: R') && questions.includes('typed: x'), `${questions}`);
    for (const chosen of ['Westie', 'M', 'Y'])
      assert.ok(questions.includes(chosen), `the choice ${chosen} was not said: ${questions}`);

    // A bone from the cupboard, which costs a day; then a day left alone.
    mark = (await heardSince(page, 0)).length;
    await typeKeys(page, '12');
    await settle(page, 3000);
    const fed = await heardSince(page, mark);
    mark += fed.length;
    // The next day, said in one update of the live text.
    await page.waitForFunction((k) => window.__heard.slice(k).some((h) => /Age\(in days\): 2$/.test(h.text)),
                               { timeout: 40000 }, mark);
    const day = await heardSince(page, mark);
    lines = await readerText(page);
    assert.ok(lines.some((l) => /Age\(in days\): 2$/.test(l)), `two days later: ${lines}`);
    // Only the changed gauges: neither the menu nor the dog again.
    assert.ok(day.length > 0 && day.length <= 4, `a day said: ${day}`);
    assert.ok(day.some((l) => /Age\(in days\): 2$/.test(l)), `a day said: ${day}`);
    assert.ok(!day.some((l) => /Food|Westie|---/.test(l)), `a day said the whole screen: ${day}`);
    console.log(JSON.stringify({ title, questions, fed, day }, null, 1));
    assert.deepEqual(page.problems, []);
  },

  // A player with a keyboard alone: Tab leaves the game for each of the
  // panel's controls in turn and Shift+Tab comes back; after each control
  // is used, the keys go to the game again.
  async keyboard({ browser, url }) {
    const page = await newPage(browser, url);
    await settle(page, kTitleQuietMs);
    await typeKeys(page, 'n' + newDog('Rex') + '81');  // saved, so the panel lists it
    await page.waitForFunction(() => document.querySelector('#dogs a') !== null, { timeout: 60000 });
    const focused = () => page.evaluate(() => {
      const el = document.activeElement;
      return el.id || el.getAttribute('aria-label') || el.textContent;
    });
    assert.equal(await focused(), 'typing');
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    // (The panel's "delete" names its dog.)
    assert.deepEqual(order, ['large', 'notify', 'REX', 'delete REX', 'choose'], 'the order Tab goes in');
    for (const back of ['delete REX', 'REX', 'notify', 'large', 'typing']) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focused(), back, 'Shift+Tab');
    }

    // Each control by Enter, then the focus is the game's again.
    const tabTo = async (id) => {
      await page.evaluate(() => document.getElementById('typing').focus());
      for (let i = 0; i < 6 && (await focused()) !== id; ++i) await page.keyboard.press('Tab');
      assert.equal(await focused(), id);
    };
    const backInGame = () => page.waitForFunction(() => document.activeElement.id === 'typing');
    await tabTo('large');
    await page.keyboard.press('Enter');
    await backInGame();
    assert.ok(await page.evaluate(() => document.body.classList.contains('large')), 'Large text is on');
    await tabTo('notify');
    await page.keyboard.press('Enter');
    await backInGame();
    await tabTo('choose');
    // The file chooser stays shut (headless chromium's shows up unreliably):
    // the button asks for it, and the player closes it.
    await page.evaluate(() => document.getElementById('upload').addEventListener('click', (e) => {
      e.preventDefault();
      window.__chooserAsked = true;
    }, { once: true }));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__chooserAsked === true);
    await page.evaluate(() => document.getElementById('upload').dispatchEvent(new Event('cancel')));
    await backInGame();
    await tabTo('delete REX');
    page.once('dialog', (d) => d.dismiss());
    await page.keyboard.press('Enter');
    await backInGame();
    // And the game still takes keys: the food menu in words.
    const was = await page.evaluate(() => document.getElementById('largetext').textContent);
    await page.keyboard.type('1');
    await page.waitForFunction((w) => document.getElementById('largetext').textContent !== w, {}, was);

    // The choices on the picture of a tall window: one Tab stop after the
    // game, the arrow keys going from choice to choice inside it, Tab on to
    // the panel and Shift+Tab back to the choice it left; Enter presses the
    // choice's key, and the keys go to the game again, as a key that types
    // does from the choices.
    await tabTo('large');
    await page.keyboard.press('Enter');
    await backInGame();
    await page.setViewport({ width: 700, height: 1000 });
    // The cupboard's choices, the last of them to the shop.
    const labels = await (await page.waitForFunction(() => {
      const b = Array.from(document.querySelectorAll('#choices button'));
      return b.length > 2 && b[0].offsetParent !== null && b[b.length - 1].textContent === 'Goto Shop' &&
             b.map((x) => x.textContent);
    })).jsonValue();
    const last = labels[labels.length - 1];
    const steps = [['Tab', labels[0]], ['ArrowRight', labels[1]], ['ArrowDown', labels[2]], ['ArrowLeft', labels[1]],
                   ['Home', labels[0]], ['ArrowUp', last], ['End', last], ['Tab', 'large']];
    for (const [key, to] of steps) {
      await page.keyboard.press(key);
      assert.equal(await focused(), to, `${key} in the choices`);
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(), last, 'Shift+Tab back to the choices');
    const barNot = (was) => page.waitForFunction((w) => document.getElementById('choices').textContent !== w, {}, was);
    await page.keyboard.press('Enter');
    await backInGame();
    await barNot(labels.join(''));  // the shop
    const shop = await page.$eval('#choices', (b) => b.textContent);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Dog Food $30');
    await page.keyboard.type('8');  // Leave
    await backInGame();
    await barNot(shop);
    assert.deepEqual(page.problems, []);
  },

  // The accessibility engine axe-core finds no fault of any kind on the
  // title, the new dog's questions, the dog's screen and the large-text
  // view (each rule it has, best practices included).
  async audit({ browser, url }) {
    let AxePuppeteer;
    try {
      ({ AxePuppeteer } = await import('@axe-core/puppeteer'));
    } catch (e) {
      console.log('SKIP: @axe-core/puppeteer is missing (scripts/web.sh --prepare-tests installs it)');
      process.exit(77);
    }
    const page = await newPage(browser, url);
    const faults = [];
    const check = async (where) => {
      const { violations } = await new AxePuppeteer(page).analyze();
      for (const v of violations)
        faults.push(`${where}: ${v.id} (${v.impact}) at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    };
    await settle(page, kTitleQuietMs);
    await check('the title');
    await typeKeys(page, 'n');
    await check("the new dog's questions");
    await typeKeys(page, newDog('Rex'));
    await settle(page, 1000);
    await check("the dog's screen");
    await page.setViewport({ width: 390, height: 844 });
    await page.waitForFunction(() => document.querySelector('#choices button').offsetParent !== null);
    await check('the choices on the picture, in a narrow window');
    await page.setViewport({ width: 1200, height: 800 });
    await page.click('#large');
    await page.waitForFunction(() => document.querySelector('#largetext p') !== null);
    await check('the large-text view');
    assert.deepEqual(faults, []);
    assert.deepEqual(page.problems, []);
  },

  // The birthday's flashes: with reduced motion asked for, the picture
  // changes at most three times a second; without, it flashes fast.
  async calm({ browser, url }) {
    const flashes = async (reduce) => {
      const page = await newPage(browser, url, reduce);
      await settle(page, kTitleQuietMs);
      await typeKeys(page, 'n' + newDog('aged'));
      await settle(page, 1000);
      await typeKeys(page, '12');  // 99 days
      await settle(page, 3000);
      await typeKeys(page, '12');  // 100: the birthday
      await page.waitForFunction(
        () => window.__heard.some((h) => h.text === 'An error has occured:'), { timeout: 60000 });
      const got = await page.evaluate(() =>
        window.__frames.filter((f) => f.text.includes('HAPPY BIRTHDAY')).map((f) => f.at));
      await page.close();
      return got;
    };
    const fast = await flashes(false);
    assert.ok(fast.length >= 5, `without reduced motion the birthday showed ${fast.length} pictures`);
    const calm = await flashes(true);
    assert.ok(calm.length >= 1, 'with reduced motion the birthday showed nothing');
    for (let i = 3; i < calm.length; ++i)
      assert.ok(calm[i] - calm[i - 3] >= 1000, `four pictures within a second: ${calm}`);
    for (let i = 1; i < calm.length; ++i)
      assert.ok(calm[i] - calm[i - 1] >= 330, `pictures ${calm[i] - calm[i - 1]} ms apart: ${calm}`);
    console.log(`birthday pictures: ${fast.length} without, ${calm.length} with reduced motion`);
  },
};

await runCase('reader.mjs', cases, { desktop: false });
