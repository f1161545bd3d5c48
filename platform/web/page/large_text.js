// ---- Large text ----------------------------------------------------------
// On a phone 80 columns are a few pixels a letter: the screen's text can
// show instead, in a font of a readable size, wrapped to the width. The
// player's choice is kept for the next visit. Below the text, each choice
// the screen offers is a button a finger can press (choices.js reads them
// from the lines); typed answers keep the text field.
function pageLargeText(button, box, typing, bar, press) {
  const kLargeKey = 'woofingtale.largeText';
  let screenText = '';
  const isLarge = () => document.body.classList.contains('large');
  let shownChoices = '';
  function showChoices(lines) {
    const choices = isLarge() ? choicesOf(lines) : [];
    const key = JSON.stringify(choices);
    if (key === shownChoices) return;
    shownChoices = key;
    bar.textContent = '';
    for (const c of choices) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = c.label;
      // Out of the Tab order: a keyboard presses the keys themselves, and
      // Tab still goes straight to the panel.
      b.tabIndex = -1;
      // The focus stays where it was (a phone's keyboard neither comes up
      // nor goes), and the tap is not one on the screen, which asks for it.
      b.addEventListener('pointerdown', (e) => { e.preventDefault(); e.stopPropagation(); });
      b.addEventListener('mousedown', (e) => e.preventDefault());
      b.addEventListener('click', () => press(c.key));
      bar.appendChild(b);
    }
    box.style.bottom = choices.length > 0 ? bar.offsetHeight + 'px' : '';
  }
  function showLines() {
    const lines = screenText.split('\n').filter((line) => line !== '');
    showChoices(lines);
    if (!isLarge()) return;
    box.textContent = '';
    for (const line of lines) {
      const p = document.createElement('p');
      p.textContent = line;
      box.appendChild(p);
    }
  }
  function setLarge(on) {
    document.body.classList.toggle('large', on);
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    keepChoice(kLargeKey, on ? '1' : '0');
    showLines();
  }
  function showText(text) {
    screenText = text;
    showLines();
  }
  const chosen = storedChoice(kLargeKey) === '1';
  document.body.classList.toggle('large', chosen);
  button.setAttribute('aria-pressed', chosen ? 'true' : 'false');
  // A press keeps the focus where it was, so a phone's keyboard stays up
  // and its next key still reaches the game; a button the keyboard or a
  // click gave the focus hands it back.
  const keepFocus = (e) => e.preventDefault();
  button.addEventListener('pointerdown', keepFocus);
  button.addEventListener('mousedown', keepFocus);
  button.addEventListener('click', () => {
    setLarge(!isLarge());
    if (document.activeElement === button) typing.focus();
  });
  window.addEventListener('resize', () => {
    if (bar.childElementCount > 0) box.style.bottom = bar.offsetHeight + 'px';
  });
  return { showText };
}
