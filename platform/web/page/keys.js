// ---- Keys ----------------------------------------------------------------
// The keys wait in a queue the game takes from, each with its kind:
//   text      a typed character (its Unicode code point),
//   char      a key's character code,
//   extended  an extended key's scan code,
//   modifier  Shift, Ctrl or Alt alone (code 0).
// The game gives the number it knows each kind by, and what each key that
// types no text gives the console, as it starts (kindIs, keyCode); keys
// typed before that wait by their kind's name.
function pageKeys(now, typing, screenBox, audio) {
  const keys = [];
  const kindNumber = {};
  function kindIs(kind, number) { kindNumber[kind] = number; }
  let keyCountAt = 0;
  const shareCount = () => { if (keyCountAt) HEAP32[keyCountAt >> 2] = keys.length; };
  function shareKeyCount(address) { keyCountAt = address; shareCount(); }
  function takeKey() {
    const k = keys.shift();
    shareCount();
    return k && { kind: kindNumber[k.kind], code: k.code, time: k.time };
  }

  // The game waits for a while, or until a key comes.
  let waker = null;
  function wait(ms, forKey) {
    return new Promise((resolve) => {
      if (forKey && keys.length > 0) { resolve(); return; }
      const done = () => { clearTimeout(timer); waker = null; resolve(); };
      const timer = setTimeout(done, ms);
      waker = forKey ? done : null;
    });
  }

  // The game lets the browser have a turn (to draw, to take a key) and goes
  // on right after it: no timer, which the browser may hold back.
  function yieldTurn() {
    if (window.scheduler && scheduler.yield) return scheduler.yield();
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(0);
    });
  }

  function push(kind, code) {
    keys.push({ kind: kind, code: code, time: now() });
    shareCount();
    audio.allow();
    if (waker) waker();
  }
  // By KeyboardEvent.key.
  const named = {};
  function keyCode(name, kind, code) { named[name] = { kind: kind, code: code }; }
  typing.addEventListener('keydown', (e) => {
    if (e.isComposing) return;
    const k = e.key;
    const key = named[k];
    let handled = true;
    if (k === 'Enter' && e.altKey) {
      if (!e.repeat) toggleFullScreen();
    } else if (k === 'F11' && e.ctrlKey) {
      // The sound off and on: the page's own key, never the game's.
      if (!e.repeat) audio.toggleMute();
    } else if (key) {
      push(key.kind, key.code);
    } else if (k === 'Shift' || k === 'Control' || k === 'Alt') {
      if (!e.repeat) push('modifier', 0);
      handled = false;
    } else if (e.ctrlKey && !e.altKey && !e.metaKey && /^[a-zA-Z]$/.test(k)) {
      // A control code, as on the PC. (Ctrl+Alt is AltGr on some layouts.)
      push('char', k.toLowerCase().charCodeAt(0) - 96);
    } else {
      handled = false;  // text arrives as input, with the layout's accents
    }
    if (handled) e.preventDefault();
  });
  // The field holds one selected invisible character that typing replaces:
  // a selection has no blinking caret, which would redraw the page twice a
  // second while the dog sleeps.
  const kFiller = '\u200b';
  function fill() {
    typing.value = kFiller;
    typing.select();
  }
  function takeTyped() {
    const text = typing.value;
    fill();
    for (const ch of text) {
      if (ch !== kFiller && ch !== '\n' && ch !== '\r') push('text', ch.codePointAt(0));
    }
  }
  typing.addEventListener('focus', fill);
  typing.addEventListener('pointerup', fill);
  typing.addEventListener('input', (e) => { if (!e.isComposing) takeTyped(); });
  typing.addEventListener('compositionend', takeTyped);
  // A tap or click on the picture brings up the keyboard (on a phone, the
  // device's own) and lets the sound start.
  screenBox.addEventListener('pointerdown', (e) => {
    if (e.target === $('again')) return;
    e.preventDefault();
    typing.focus();
    audio.allow();
  });
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(() => {});
  }

  // A key a tap chose: as if typed.
  const press = (ch) => push('text', ch.codePointAt(0));

  return { kindIs, keyCode, shareKeyCount, takeKey, wait, yieldTurn, press };
}
