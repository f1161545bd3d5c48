// ---- Text for screen readers ----------------------------------------------
// The screen's lines in a log, which screen readers read as it grows: a
// new screen replaces them all, a changed line replaces its old one (only
// what is added is read out), a typed character is added to the line being
// typed. The game's text view decides what is new; this keeps the lines.
function pageReader(box) {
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
    // A single key's choice, said first; it stays until the next screen.
    const answer = u.answered ? lineOf(u.answered) : null;
    if (answer) answer.className = 'answer';
    if (u.fresh) {
      box.textContent = '';
      typing = null;
      if (answer) box.appendChild(answer);
      for (const text of u.screen) box.appendChild(lineOf(text));
    } else {
      if (answer) box.insertBefore(answer, typing);
      // Lines kept stay as they are; the changed ones come in their place.
      const old = Array.from(box.children).filter((n) => n !== typing && n.className !== 'answer');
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
}
