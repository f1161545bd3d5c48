// ---- Large text ----------------------------------------------------------
// On a phone 80 columns are a few pixels a letter: the screen's text can
// show instead, in a font of a readable size, wrapped to the width. The
// player's choice is kept for the next visit. The bar of choices
// (choices.js) shows in either view; here the text ends where it begins.
function pageLargeText(button, box, typing, bar) {
  const kLargeKey = 'woofingtale.largeText';
  let screenText = '';
  const isLarge = () => document.body.classList.contains('large');
  function showLines() {
    if (!isLarge()) return;
    box.textContent = '';
    for (const line of screenText.split('\n').filter((l) => l !== '')) {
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
  // The bar's height follows its buttons, the width and the view.
  new ResizeObserver(() => {
    box.style.bottom = bar.offsetHeight > 0 ? bar.offsetHeight + 'px' : '';
  }).observe(bar);
  return { showText };
}
