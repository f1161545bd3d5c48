// ---- The tab's title -------------------------------------------------------
// The title as the game gives it while it runs (titled) and once it has
// ended; a note (the sound's state) shows in it for 4 s, as the window's
// does, and is said to screen readers (`said`, a live status line); a mark
// before it tells of a warning the player has not seen yet.
function pageTitle(said) {
  let gameTitle = document.title;
  let gameEnded = false;
  let noteTimer = 0;
  let shown = document.title;
  let marked = false;
  const put = (text) => {
    shown = text;
    document.title = (marked ? '(!) ' : '') + text;
  };
  return {
    titled(title) {
      gameTitle = title;
      put(title);
    },
    ended(title) {
      gameEnded = true;
      put(title);
    },
    note(text) {
      if (gameEnded) return;
      said.textContent = text;
      put(gameTitle + ' - ' + text);
      clearTimeout(noteTimer);
      noteTimer = setTimeout(() => {
        if (!gameEnded) put(gameTitle);
      }, 4000);
    },
    mark(on) {
      marked = on;
      put(shown);
    },
  };
}
