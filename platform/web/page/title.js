// ---- The tab's title -------------------------------------------------------
// The title as the game gives it while it runs (titled) and once it has
// ended; a note (the sound's state) shows in it for 4 s, as the window's
// does, and is said to screen readers (`said`, a live status line).
function pageTitle(said) {
  let gameTitle = document.title;
  let gameEnded = false;
  let noteTimer = 0;
  return {
    titled(title) {
      gameTitle = title;
      document.title = title;
    },
    ended(title) {
      gameEnded = true;
      document.title = title;
    },
    note(text) {
      if (gameEnded) return;
      said.textContent = text;
      document.title = gameTitle + ' - ' + text;
      clearTimeout(noteTimer);
      noteTimer = setTimeout(() => {
        if (!gameEnded) document.title = gameTitle;
      }, 4000);
    },
  };
}
