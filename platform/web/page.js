// The page's side of the game: the clock, the key queue, the picture, the
// sound output and the dogs' folder. The game pulls from here (see
// web_frontend.cpp); nothing here knows the game's rules.
Module.woof = (function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const canvas = $('picture');
  const typing = $('typing');
  const screenBox = $('screen');
  const DOGS = '/dogs';

  // ---- Clock ---------------------------------------------------------------
  // Game time is the page's time, except while the browser has frozen the
  // page: then it stands still, and the game goes on where it stood. A
  // hidden tab that merely runs its timers late keeps its time; the game
  // makes up the polls it owes.
  const start = performance.now();
  let frozenMs = 0;
  let frozenAt = -1;
  document.addEventListener('freeze', () => { frozenAt = performance.now(); });
  document.addEventListener('resume', () => {
    if (frozenAt >= 0) frozenMs += performance.now() - frozenAt;
    frozenAt = -1;
  });
  const now = () => performance.now() - start - frozenMs;

  // ---- Waiting ---------------------------------------------------------------
  let waker = null;
  function wait(ms, forKey) {
    return new Promise((resolve) => {
      if (forKey && keys.length > 0) { resolve(); return; }
      const done = () => { clearTimeout(timer); waker = null; resolve(); };
      const timer = setTimeout(done, ms);
      waker = forKey ? done : null;
    });
  }

  // The tab's title as the game gives it, while it runs (titled) and once
  // it has ended.
  let gameTitle = document.title;
  let gameEnded = false;

  // ---- Keys ----------------------------------------------------------------
  // kind 0: a typed character (Unicode); 1: a key's character code;
  // 2: an extended key's scan code; 3: Shift, Ctrl or Alt alone.
  const keys = [];
  let keyCountAt = 0;
  const shareCount = () => { if (keyCountAt) HEAP32[keyCountAt >> 2] = keys.length; };
  function shareKeyCount(address) { keyCountAt = address; shareCount(); }
  function takeKey() {
    const k = keys.shift();
    shareCount();
    return k;
  }
  function push(kind, code) {
    keys.push({ kind: kind, code: code, time: now() });
    shareCount();
    audio.allow();
    if (waker) waker();
  }
  // What each key that types no text gives the console, by its name
  // (KeyboardEvent.key, "Shift+" before it with Shift held where that
  // differs): the game tells the page as it starts.
  const named = {};
  function keyCode(name, kind, code) { named[name] = { kind: kind, code: code }; }
  typing.addEventListener('keydown', (e) => {
    if (e.isComposing) return;
    const k = e.key;
    const key = e.shiftKey && ('Shift+' + k) in named ? named['Shift+' + k] : named[k];
    let handled = true;
    if (k === 'Enter' && e.altKey) {
      if (!e.repeat) toggleFullScreen();
    } else if (k === 'F11' && e.ctrlKey) {
      // The sound off and on: the page's own key, never the game's.
      if (!e.repeat) audio.toggleMute();
    } else if (key) {
      push(key.kind, key.code);
    } else if (k === 'Shift' || k === 'Control' || k === 'Alt') {
      if (!e.repeat) push(3, 0);
      handled = false;
    } else if (e.ctrlKey && !e.altKey && !e.metaKey && /^[a-zA-Z]$/.test(k)) {
      // A control code, as on the PC. (Ctrl+Alt is AltGr on some layouts.)
      push(1, k.toLowerCase().charCodeAt(0) - 96);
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
    for (const ch of text) if (ch !== kFiller && ch !== '\n' && ch !== '\r') push(0, ch.codePointAt(0));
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

  // ---- Picture -------------------------------------------------------------
  // The console's picture at its own size, then on the page at 4:3 filling
  // the width or the height: nearest-neighbour by whole factors, then a
  // smooth scale to the exact size, so pixels stay sharp and even.
  const source = document.createElement('canvas');
  const sourceCtx = source.getContext('2d');
  const scaled = document.createElement('canvas');
  const scaledCtx = scaled.getContext('2d');
  const ctx = canvas.getContext('2d', { alpha: false });
  let shown = false;

  function show(rgba, w, h) {
    if (source.width !== w || source.height !== h) { source.width = w; source.height = h; }
    sourceCtx.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
    if (!shown) keepOffline();
    shown = true;
    paint();
  }

  function layout() {
    const bw = screenBox.clientWidth, bh = screenBox.clientHeight;
    let w = bw, h = Math.floor(bw * 3 / 4);
    if (h > bh) { h = bh; w = Math.floor(bh * 4 / 3); }
    const dpr = window.devicePixelRatio || 1;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((bw - w) / 2) + 'px';
    canvas.style.top = Math.floor((bh - h) / 2) + 'px';
    Object.assign(typing.style, { left: canvas.style.left, top: canvas.style.top,
                                  width: canvas.style.width, height: canvas.style.height });
    const pw = Math.max(1, Math.round(w * dpr)), ph = Math.max(1, Math.round(h * dpr));
    if (canvas.width !== pw || canvas.height !== ph) { canvas.width = pw; canvas.height = ph; }
    paint();
  }

  function paint() {
    if (!shown) return;
    const tw = canvas.width, th = canvas.height, sw = source.width, sh = source.height;
    if (tw % sw === 0 && th % sh === 0) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(source, 0, 0, tw, th);
      return;
    }
    const kx = Math.max(1, Math.ceil(tw / sw)), ky = Math.max(1, Math.ceil(th / sh));
    if (scaled.width !== sw * kx || scaled.height !== sh * ky) {
      scaled.width = sw * kx;
      scaled.height = sh * ky;
    }
    scaledCtx.imageSmoothingEnabled = false;
    scaledCtx.drawImage(source, 0, 0, scaled.width, scaled.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(scaled, 0, 0, tw, th);
  }
  new ResizeObserver(layout).observe(screenBox);
  window.addEventListener('resize', layout);

  // ---- Text for screen readers ----------------------------------------------
  // The screen's lines in a log, which screen readers read as it grows: a
  // new screen replaces them all, a changed line replaces its old one (only
  // what is added is read out), a typed character is added to the line being
  // typed. The game's text view decides what is new; this keeps the lines.
  const reader = (function () {
    const box = $('reader');
    let typing = null;  // the line being typed: a prompt, then one span per echo
    const lineOf = (text) => {
      const p = document.createElement('p');
      p.textContent = text;
      return p;
    };
    function edit(t) {
      const echo = typing.lastChild;
      let removed = t.removed;
      while (removed > 0 && echo.lastChild) {
        const span = echo.lastChild;
        const chars = Array.from(span.textContent);
        if (chars.length <= removed) {
          removed -= chars.length;
          span.remove();
        } else {
          span.textContent = chars.slice(0, chars.length - removed).join('');
          removed = 0;
        }
      }
      if (t.added) {
        const span = document.createElement('span');
        span.textContent = t.added;
        echo.appendChild(span);
      }
    }
    function tell(json) {
      const u = JSON.parse(json);
      if (u.ended && typing) {
        edit(u.ended);
        typing.className = '';
        typing = null;
      }
      if (u.fresh) {
        box.textContent = '';
        typing = null;
        for (const text of u.screen) box.appendChild(lineOf(text));
      } else {
        // Lines kept stay as they are; the changed ones come in their place.
        const old = Array.from(box.children).filter((n) => n !== typing);
        let at = 0;
        let before = old.length > 0 ? old[0] : typing;
        u.screen.forEach((text, i) => {
          if (!u.changed[i]) {
            let k = at;
            while (k < old.length && old[k].textContent !== text) k += 1;
            if (k < old.length) {
              for (; at < k; at += 1) old[at].remove();
              at = k + 1;
              before = at < old.length ? old[at] : typing;
              return;
            }
          }
          box.insertBefore(lineOf(text), before);
        });
        for (; at < old.length; at += 1) old[at].remove();
      }
      if (u.typing) {
        if (u.typing.began || !typing) {
          if (typing) typing.remove();
          typing = document.createElement('p');
          typing.className = 'typing';
          const prompt = document.createElement('span');
          prompt.textContent = u.typing.prompt;
          typing.appendChild(prompt);
          typing.appendChild(document.createElement('span'));
          box.appendChild(typing);
          if (u.typing.added) edit({ removed: 0, added: u.typing.added });
        } else {
          edit(u.typing);
        }
      }
    }
    return { tell };
  })();

  // ---- Motion --------------------------------------------------------------
  // The game slows its flashing while the player prefers reduced motion.
  const calm = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  let calmAt = 0;
  const shareCalm = () => { if (calmAt) HEAP32[calmAt >> 2] = calm && calm.matches ? 1 : 0; };
  function shareReducedMotion(address) { calmAt = address; shareCalm(); }
  if (calm) calm.addEventListener('change', shareCalm);

  // ---- Large text ----------------------------------------------------------
  // On a phone 80 columns are a few pixels a letter: the screen's text can
  // show instead, in a font of a readable size, wrapped to the width. The
  // player's choice is kept for the next visit.
  const kLargeKey = 'woofingtale.largeText';
  let screenText = '';
  function stored(key) {
    try { return localStorage.getItem(key); } catch (e) { return null; }
  }
  function showLines() {
    if (!document.body.classList.contains('large')) return;
    const box = $('largetext');
    box.textContent = '';
    for (const line of screenText.split('\n')) {
      if (line === '') continue;
      const p = document.createElement('p');
      p.textContent = line;
      box.appendChild(p);
    }
  }
  function setLarge(on) {
    document.body.classList.toggle('large', on);
    $('large').setAttribute('aria-pressed', on ? 'true' : 'false');
    try { localStorage.setItem(kLargeKey, on ? '1' : '0'); } catch (e) {}
    showLines();
  }
  function showText(text) {
    screenText = text;
    showLines();
  }
  document.body.classList.toggle('large', stored(kLargeKey) === '1');
  $('large').setAttribute('aria-pressed', stored(kLargeKey) === '1' ? 'true' : 'false');
  $('large').addEventListener('click', () => {
    setLarge(!document.body.classList.contains('large'));
    // Keys go on to the game; a phone's keyboard waits for a tap on the screen.
    if (!matchMedia('(pointer: coarse)').matches) typing.focus();
  });

  // ---- Offline -------------------------------------------------------------
  // Once the game is on the screen, the service worker keeps its files for
  // visits without the network. A new version it finds takes over the next
  // load; a page already playing is only told, never changed under the game.
  function keepOffline() {
    const sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return;
    // The first worker to take the page over brings the files the page
    // runs already; any after it, a new build.
    let ruled = !!sw.controller;
    sw.addEventListener('controllerchange', () => {
      if (ruled) $('update').hidden = false;
      ruled = true;
    });
    // A page left open for days looks for a new build too: when it is
    // shown again, and every hour.
    sw.register('sw.js').then((registration) => {
      const look = () => registration.update().catch(() => {});
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') look();
      });
      setInterval(look, 3600 * 1000);
    }).catch(() => {});
  }
  $('reload').addEventListener('click', () => location.reload());

  // ---- Sound ---------------------------------------------------------------
  // The game renders samples a little ahead; they are queued in a worklet
  // (or a script processor where there is none). The output is suspended
  // after a while of silence, so a quiet game costs the audio thread nothing.
  const audio = (function () {
    const kSuspendAfterMs = 3000;
    let ac = null, node = null, ready = false, allowed = false, endTime = 0, idleTimer = 0;
    // Ctrl+F11's choice, kept for the next visit.
    const kMutedKey = 'woofingtale.soundOff';
    let muted = false;
    try { muted = localStorage.getItem(kMutedKey) === '1'; } catch (e) { /* no storage: sound on */ }
    let noteTimer = 0;
    const fallbackQueue = [];
    let fallbackOffset = 0;
    async function open() {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      ac = new AC();
      ac.onstatechange = () => {
        if (ac.state !== 'running') return;
        allowed = true;
        suspendWhenSilent();
      };
      if (ac.state === 'running') { allowed = true; suspendWhenSilent(); }
      try {
        if (!ac.audioWorklet) throw new Error('no worklet');
        await ac.audioWorklet.addModule('audio_worklet.js');
        node = new AudioWorkletNode(ac, 'woof-synth-out',
                                    { numberOfInputs: 0, outputChannelCount: [1] });
      } catch (e) {
        node = ac.createScriptProcessor(1024, 0, 1);
        node.onaudioprocess = (ev) => {
          const out = ev.outputBuffer.getChannelData(0);
          let i = 0;
          while (i < out.length && fallbackQueue.length > 0) {
            const block = fallbackQueue[0];
            const n = Math.min(out.length - i, block.length - fallbackOffset);
            out.set(block.subarray(fallbackOffset, fallbackOffset + n), i);
            i += n;
            fallbackOffset += n;
            if (fallbackOffset >= block.length) { fallbackQueue.shift(); fallbackOffset = 0; }
          }
          out.fill(0, i);
        };
      }
      node.connect(ac.destination);
      ready = true;
    }
    // Checked again whenever something is queued.
    function suspendWhenSilent() {
      clearTimeout(idleTimer);
      idleTimer = setTimeout(() => {
        if (ac.currentTime >= endTime) ac.suspend().catch(() => {});
        else suspendWhenSilent();
      }, Math.max(0, endTime - ac.currentTime) * 1000 + kSuspendAfterMs);
    }
    open();
    return {
      // Browsers let sound start only after the player did something.
      allow() {
        if (ac && ac.state === 'suspended') ac.resume().catch(() => {});
      },
      rate() { return ready && allowed ? ac.sampleRate : 0; },
      // For 4 s the title says so, as the window's does.
      toggleMute() {
        muted = !muted;
        try { localStorage.setItem(kMutedKey, muted ? '1' : '0'); } catch (e) { /* not kept */ }
        if (!gameEnded) {
          document.title = gameTitle + (muted ? ' - sound off (Ctrl+F11 turns it on)' : ' - sound on');
          clearTimeout(noteTimer);
          noteTimer = setTimeout(() => {
            if (!gameEnded) document.title = gameTitle;
          }, 4000);
        }
      },
      queuedMs() { return ac ? Math.max(0, endTime - ac.currentTime) * 1000 : 0; },
      push(samples) {
        // Ctrl+F11: the samples go nowhere (what is queued plays out).
        if (!ready || muted) return;
        if (ac.state === 'suspended') ac.resume().catch(() => {});
        endTime = Math.max(endTime, ac.currentTime) + samples.length / ac.sampleRate;
        if (node.port) node.port.postMessage(samples, [samples.buffer]);
        else fallbackQueue.push(samples);
        suspendWhenSilent();
      },
    };
  })();

  // ---- The dogs' folder ----------------------------------------------------
  // IndexedDB through the in-memory file system; one copy at a time.
  let storing = Promise.resolve();
  function storeDogs() {
    const run = () => new Promise((resolve) => {
      FS.syncfs(false, (err) => resolve(err ? (err.errno || 5) : 0));
    });
    const result = storing.then(run, run);
    storing = result;
    return result.then((r) => { listDogs(); return r; });
  }

  const message = (text) => { $('message').textContent = text; };
  let links = [];
  function download(name, path) {
    const a = document.createElement('a');
    const url = URL.createObjectURL(new Blob([FS.readFile(path)],
                                             { type: 'application/octet-stream' }));
    links.push(url);
    a.href = url;
    a.download = name;
    return a;
  }
  const isFile = (path) => {
    try { return FS.isFile(FS.stat(path).mode); } catch (e) { return false; }
  };
  function listDogs() {
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    const list = $('dogs');
    list.textContent = '';
    let names = [];
    try { names = FS.readdir(DOGS); } catch (e) {}
    names = names.filter((n) => !n.startsWith('.') && isFile(DOGS + '/' + n)).sort();
    for (const n of names) {
      const li = document.createElement('li');
      const a = download(n, DOGS + '/' + n);
      a.textContent = n;
      a.title = 'Download the save file of ' + n;
      li.appendChild(a);
      const pwName = askGame(_woof_password_file, n);
      const pw = DOGS + '/' + pwName;
      if (isFile(pw)) {
        const p = download(pwName, pw);
        p.textContent = 'password file';
        p.title = 'Download the password file of ' + n;
        li.appendChild(p);
      }
      const del = document.createElement('button');
      del.className = 'delete';
      del.textContent = 'delete';
      del.title = 'Delete ' + n + ' from this browser';
      del.addEventListener('click', () => deleteDog(n).finally(() => typing.focus()));
      li.appendChild(del);
      list.appendChild(li);
    }
    if (names.length === 0) list.innerHTML = '<li>None yet</li>';
  }

  // The files the game keeps beside a dog: its password and the journal of
  // a save cut short.
  const besides = (n) => ['.' + n + '.password', '.' + n + '.journal'];
  function removeIfThere(path) {
    if (isFile(path)) FS.unlink(path);
  }

  // A dog goes with everything beside it, once the player has said so.
  async function deleteDog(n) {
    if (!window.confirm('Delete ' + n + ' for good? Its save file and its password go.')) {
      message('Nothing was deleted.');
      return;
    }
    for (const name of [n, ...besides(n)]) removeIfThere(DOGS + '/' + name);
    const err = await storeDogs();
    message(err ? 'The browser could not store the change (error ' + err + ').'
                : n + ' was deleted.');
  }

  // A save file is stored under the name the game looks for; a password
  // file (".NAME.password", or without the dot, which browsers may drop on
  // download) beside its dog's file.
  const kMaxUpload = 65536;
  // Asks the game's own name rules with a string (ccall would wait for the
  // sleeping game); a string answer is read at once.
  function askGame(fn, name, asNumber) {
    const n = lengthBytesUTF8(name) + 1;
    const p = _malloc(n);
    try {
      stringToUTF8(name, p, n);
      const answer = fn(p);
      return asNumber ? answer : UTF8ToString(answer);
    } finally {
      _free(p);
    }
  }
  const isSaveName = (name) => askGame(_woof_is_save_name, name, true) !== 0;
  // A dog uploaded alone is a dog without a password, as a file put in its
  // place by hand is: the password and journal of the dog it replaces go,
  // so it loads as it is.
  async function upload(files) {
    const done = [];
    const passwords = files.map((f) => askGame(_woof_uploaded_password_file, f.name)).filter((p) => p);
    for (const f of files) {
      let name = f.name, target;
      const pw = askGame(_woof_uploaded_password_file, name);
      if (pw) {
        target = pw;
      } else if (isSaveName(name)) {
        target = name;
      } else {
        message('"' + name + '" is not the name of a save file (a dog\'s name in capitals, ' +
                'as the game writes it) nor of its password file: nothing was stored.');
        return;
      }
      if (f.size > kMaxUpload) {
        message('"' + name + '" is ' + f.size + ' bytes, too large for a dog: nothing was stored.');
        return;
      }
      const path = DOGS + '/' + target;
      const itsPassword = pw ? '' : askGame(_woof_password_file, target);
      const loses = !pw && !passwords.includes(itsPassword) && isFile(DOGS + '/' + itsPassword);
      if (isFile(path) && !window.confirm('Replace ' + target + ' with the uploaded file?' +
                                          (loses ? ' Its password goes too.' : ''))) {
        message('Nothing was replaced.');
        return;
      }
      const bytes = new Uint8Array(await f.arrayBuffer());
      if (!pw) {
        removeIfThere(DOGS + '/' + askGame(_woof_journal_file, target));
        if (!passwords.includes(itsPassword)) removeIfThere(DOGS + '/' + itsPassword);
      }
      FS.writeFile(path, bytes);
      done.push(target);
    }
    const err = await storeDogs();
    message(err ? 'The browser could not store the files (error ' + err + ').'
                : 'Stored: ' + done.join(', ') + '. Load the dog from the title.');
  }
  $('upload').addEventListener('change', (e) => {
    const files = Array.from(e.target.files);
    e.target.value = '';
    upload(files).finally(() => typing.focus());
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(DOGS);
    FS.mount(IDBFS, {}, DOGS);
    addRunDependency('dogs');
    FS.syncfs(true, (err) => {
      if (err) message('The browser\'s storage could not be read; dogs saved now may not last.');
      removeRunDependency('dogs');
    });
  });
  // The list asks the game for each dog's password file: once its code runs.
  const onReady = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = () => {
    listDogs();
    if (onReady) onReady();
  };

  $('again').addEventListener('click', () => location.reload());
  typing.focus();
  window.addEventListener('focus', () => typing.focus());
  layout();

  return {
    now, keys, takeKey, shareKeyCount, shareReducedMotion, keyCode, wait, show, showText, audio,
    storeDogs, reader,
    titled(title) {
      gameTitle = title;
      document.title = title;
    },
    ended(title) {
      gameEnded = true;
      document.title = title;
      $('again').style.display = 'block';
      $('again').focus();
    },
    failed(why) {
      message('The game stopped: ' + why);
      $('again').style.display = 'block';
    },
  };
})();
