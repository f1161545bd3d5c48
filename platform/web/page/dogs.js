// ---- The dogs' folder ----------------------------------------------------
// IndexedDB through the in-memory file system, with the panel's list of
// dogs (each downloadable, deletable) and the upload of files into it.
// Whatever the player did there, the keys go back to the game (focusGame).
function pageDogs(focusGame) {
  const DOGS = '/dogs';
  let storing = Promise.resolve();
  function storeDogs() {
    const run = () => new Promise((resolve) => {
      FS.syncfs(false, (err) => resolve(err ? (err.errno || 5) : 0));
    });
    const result = storing.then(run, run);
    storing = result;
    return result.then((r) => { listDogs(); return r; });
  }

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
      a.addEventListener('click', focusGame);
      li.appendChild(a);
      const pwName = askGame(_woof_password_file, n);
      const pw = DOGS + '/' + pwName;
      if (isFile(pw)) {
        const p = download(pwName, pw);
        p.textContent = 'password file';
        p.title = 'Download the password file of ' + n;
        p.setAttribute('aria-label', 'password file of ' + n);
        p.addEventListener('click', focusGame);
        li.appendChild(p);
      }
      const del = document.createElement('button');
      del.className = 'delete';
      del.textContent = 'delete';
      del.title = 'Delete ' + n + ' from this browser';
      del.setAttribute('aria-label', 'delete ' + n);
      del.addEventListener('click', () => deleteDog(n).finally(focusGame));
      li.appendChild(del);
      list.appendChild(li);
    }
    if (names.length === 0) list.innerHTML = '<li>None yet</li>';
  }

  // The files the folder holds beside a dog, as the game names them (its
  // password, the journal of a save cut short, its lock, a killed save's
  // leftovers).
  const besides = (n) => askGame(_woof_side_files, n).split('\n').filter((p) => p);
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
  // so it loads as it is. Every file is checked, agreed to and read before
  // any is written, and what was written is undone when writing or storing
  // fails: a refusal halfway leaves every dog as it was, now and after the
  // next save.
  async function upload(files) {
    const passwords = files.map((f) => askGame(_woof_uploaded_password_file, f.name)).filter((p) => p);
    const plan = [];
    for (const f of files) {
      const name = f.name;
      const pw = askGame(_woof_uploaded_password_file, name);
      const target = pw || (isSaveName(name) ? name : '');
      if (!target) {
        message('"' + name + '" is not the name of a save file (a dog\'s name in capitals, ' +
                'as the game writes it) nor of its password file: nothing was stored.');
        return;
      }
      if (f.size > kMaxUpload) {
        message('"' + name + '" is ' + f.size + ' bytes, too large for a dog: nothing was stored.');
        return;
      }
      const itsPassword = pw ? '' : askGame(_woof_password_file, target);
      const loses = !pw && !passwords.includes(itsPassword) && isFile(DOGS + '/' + itsPassword);
      if (isFile(DOGS + '/' + target) && !window.confirm('Replace ' + target + ' with the uploaded file?' +
                                                          (loses ? ' Its password goes too.' : ''))) {
        message('Nothing was replaced.');
        return;
      }
      plan.push({ file: f, target, pw });
    }
    try {
      for (const p of plan) p.bytes = new Uint8Array(await p.file.arrayBuffer());
    } catch (e) {
      message('The browser could not read the files (' + e.message + '): nothing was stored.');
      return;
    }

    const undo = [];  // each path changed, with what it held
    const change = (path, bytes) => {
      undo.push({ path, old: isFile(path) ? FS.readFile(path) : null });
      if (bytes) FS.writeFile(path, bytes);
      else FS.unlink(path);
    };
    const putBack = () => {
      // (No destructuring in a loop's head: the build's minifier drops it.)
      for (const step of undo.reverse()) {
        try {
          if (step.old) FS.writeFile(step.path, step.old);
          else removeIfThere(step.path);
        } catch (e) { /* the next one may still go back */ }
      }
    };
    try {
      for (const p of plan) {
        if (!p.pw) {
          for (const side of besides(p.target)) {
            if (!passwords.includes(side) && isFile(DOGS + '/' + side)) change(DOGS + '/' + side, null);
          }
        }
        change(DOGS + '/' + p.target, p.bytes);
      }
    } catch (e) {
      putBack();
      message('The files could not be written (' + e.message + '): nothing was stored.');
      return;
    }
    const err = await storeDogs();
    if (err) {
      putBack();
      const again = await storeDogs();
      message('The browser could not store the files (error ' + err + ')' +
              (again ? ', nor put the dogs back (error ' + again + '): reload the page to see what it holds.'
                     : ': nothing was stored.'));
      return;
    }
    message('Stored: ' + plan.map((p) => p.target).join(', ') + '. Load the dog from the title.');
  }
  // The file input stays hidden behind a button of the page's own, which
  // the keyboard reaches as any other.
  $('choose').addEventListener('click', () => $('upload').click());
  $('upload').addEventListener('change', (e) => {
    const files = Array.from(e.target.files);
    e.target.value = '';
    upload(files).finally(focusGame);
  });
  $('upload').addEventListener('cancel', focusGame);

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

  return { storeDogs };
}
