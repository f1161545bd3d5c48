// ---- Clock ---------------------------------------------------------------
// Game time is the page's time, except while the browser has frozen the
// page: then it stands still, and the game goes on where it stood. A
// hidden tab that merely runs its timers late keeps its time; the game
// makes up the polls it owes.
function pageClock() {
  const start = performance.now();
  let frozenMs = 0;
  let frozenAt = -1;
  document.addEventListener('freeze', () => { frozenAt = performance.now(); });
  document.addEventListener('resume', () => {
    if (frozenAt >= 0) frozenMs += performance.now() - frozenAt;
    frozenAt = -1;
  });
  const now = () => performance.now() - start - frozenMs;
  return { now };
}
