// ---- Choices ---------------------------------------------------------------
// The menu choices a screen offers, read from its lines as the text view
// gives them, so that they follow every screen without a list of menus:
// "(1)Food" is the key 1 for "Food", "(N)ew Game" the key N for "New Game",
// "(Y/N)" (and a line that is just "Y/N") a question of two keys.
//
// A screen may still show the questions answered before the one it asks
// now: the menu is the last run of lines with choices, a key named again
// further down meaning its latest choice ("(1)Black" after "(1)Westie"),
// and a question of two keys at the end of the run stands alone. Number
// keys come in their order, then letters as the screen shows them.
function choicesOf(lines) {
  const mark = /\(([A-Za-z0-9])(?:\/([A-Za-z0-9]))?\)/g;
  // Each line's choices, and whether it asks a question of two keys.
  const rows = lines.map((line) => {
    const pair = /^([A-Za-z])\/([A-Za-z])$/.exec(line);
    if (pair) return { pair: true, choices: [{ key: pair[1], label: pair[1] }, { key: pair[2], label: pair[2] }] };
    const marks = [...line.matchAll(mark)];
    const choices = [];
    let isPair = false;
    marks.forEach((m, i) => {
      if (m[2] !== undefined) {
        isPair = true;
        choices.push({ key: m[1], label: m[1] }, { key: m[2], label: m[2] });
        return;
      }
      const end = i + 1 < marks.length ? marks[i + 1].index : line.length;
      let rest = line.slice(m.index + m[0].length, end).trim();
      // A price ends the choice: what follows is another column, whose
      // spaces the lines no longer keep ("(3)Treats $50 Treats : 1").
      const priced = /^(.*?\$\d+)\s+\S/.exec(rest);
      if (priced) rest = priced[1];
      // The key that begins its word: "(N)ew Game".
      const label = /^[A-Za-z]$/.test(m[1]) && /^[a-z]/.test(rest) ? m[1] + rest : rest;
      choices.push({ key: m[1], label: label || m[1] });
    });
    return { pair: isPair, choices };
  });
  let last = rows.length - 1;
  while (last >= 0 && rows[last].choices.length === 0) --last;
  if (last < 0) return [];
  const keysOf = (from, to) => rows.slice(from, to + 1).flatMap((r) => r.choices.map((c) => c.key.toLowerCase()));
  const runFrom = (at) => {
    while (at > 0 && rows[at - 1].choices.length > 0 && !rows[at - 1].pair) --at;
    return at;
  };
  let first = last;
  if (!rows[last].pair) {
    first = runFrom(last);
    // A heading inside the menu (the shop's "Other"): one line without
    // choices, the menu's keys going on across it, none named again.
    while (first >= 2 && rows[first - 1].choices.length === 0 && rows[first - 2].choices.length > 0 &&
           !rows[first - 2].pair) {
      const top = runFrom(first - 2);
      const below = keysOf(first, last);
      if (keysOf(top, first - 2).some((k) => below.includes(k))) break;
      first = top;
    }
  }
  const byKey = new Map();
  for (let r = first; r <= last; ++r) {
    for (const c of rows[r].choices) {
      const k = c.key.toLowerCase();
      if (byKey.has(k)) byKey.get(k).label = c.label;
      else byKey.set(k, { key: c.key, label: c.label });
    }
  }
  const found = [...byKey.values()];
  const digit = (c) => /^[0-9]$/.test(c.key);
  return [...found.filter(digit).sort((a, b) => a.key.localeCompare(b.key)), ...found.filter((c) => !digit(c))];
}

// The bar of buttons, one for each choice the screen offers, that presses
// its key. In the large-text view it is below the text; on the picture it
// is in the room the picture leaves below itself (the page's style says
// where that is). One Tab stop for the whole bar, the arrow keys going
// from choice to choice inside it, so that Tab still reaches the panel in
// a step; a press by the keyboard gives the focus back to the game.
function pageChoices(bar, typing, press) {
  let shown = '';
  function show(lines) {
    const choices = choicesOf(lines);
    const key = JSON.stringify(choices);
    if (key === shown) return;
    shown = key;
    const hadFocus = bar.contains(document.activeElement);
    bar.textContent = '';
    choices.forEach((c, i) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = c.label;
      b.tabIndex = i === 0 ? 0 : -1;
      // A tap keeps the focus where it was (a phone's keyboard neither
      // comes up nor goes), and is not one on the screen, which asks for it.
      b.addEventListener('pointerdown', (e) => { e.preventDefault(); e.stopPropagation(); });
      b.addEventListener('mousedown', (e) => e.preventDefault());
      b.addEventListener('click', () => {
        press(c.key);
        if (document.activeElement === b) typing.focus();
      });
      bar.appendChild(b);
    });
    // A keyboard in the bar when the game moved on by itself stays in it.
    if (hadFocus) (bar.firstChild || typing).focus();
  }
  bar.addEventListener('keydown', (e) => {
    const buttons = Array.from(bar.children);
    const at = buttons.indexOf(document.activeElement);
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[e.key];
    if (at < 0) return;
    // A key that types is meant for the game: the focus goes back there,
    // and the key with it.
    if (e.key.length === 1 && e.key !== ' ' && !e.ctrlKey && !e.metaKey) {
      typing.focus();
      return;
    }
    if (step === undefined && e.key !== 'Home' && e.key !== 'End') return;
    e.preventDefault();
    const to = e.key === 'Home' ? 0 : e.key === 'End' ? buttons.length - 1
      : (at + step + buttons.length) % buttons.length;
    buttons[at].tabIndex = -1;
    buttons[to].tabIndex = 0;
    buttons[to].focus();
  });
  return { show };
}
