// ---- Choices ---------------------------------------------------------------
// The bar of buttons, one for each choice the screen offers, that presses
// its key: the game reads the choices from the screen (TextView::choices)
// and hands them here as {key, label}. In the large-text view it is below the text; on the picture it
// is in the room the picture leaves below itself (the page's style says
// where that is). One Tab stop for the whole bar, the arrow keys going
// from choice to choice inside it, so that Tab still reaches the panel in
// a step; a press by the keyboard gives the focus back to the game.
function pageChoices(bar, typing, press) {
  let shown = '';
  function show(choices) {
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
