// ---- Offline -------------------------------------------------------------
// Once the game is on the screen, the service worker keeps its files for
// visits without the network. A new version it finds takes over the next
// load; a page already playing is only told, never changed under the game.
function pageOffline() {
  function keep() {
    const sw = navigator.serviceWorker;
    if (!sw || !window.isSecureContext) return;
    // The first worker to take the page over brings the files the page
    // runs already; any after it, a new build.
    let ruled = !!sw.controller;
    sw.addEventListener('controllerchange', () => {
      if (ruled) $('update').hidden = false;
      ruled = true;
    });
    // A page left open for days looks for a new build too: when it is
    // shown again, and every hour.
    sw.register('sw.js').then((registration) => {
      const look = () => registration.update().catch(() => {});
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') look();
      });
      setInterval(look, 3600 * 1000);
    }).catch(() => {});
  }
  $('reload').addEventListener('click', () => location.reload());
  return { keep };
}
