// ---- Leaving -------------------------------------------------------------
// A reload, "Reload now" or closing the tab while the dog has changes not
// saved gets the browser's own question first; the game says whether it
// has any. Before its code runs there is nothing to lose.
function pageLeaving() {
  window.addEventListener('beforeunload', (e) => {
    let unsaved = false;
    try { unsaved = _woof_unsaved() !== 0; } catch (err) { /* the game not started */ }
    if (!unsaved) return;
    e.preventDefault();
    e.returnValue = '';  // what older browsers look for
  });
}
