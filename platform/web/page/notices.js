// ---- Notices ---------------------------------------------------------------
// When the dog warns, has its birthday or dies while the tab is hidden, the
// game tells (web_frontend.cpp decides what and when, once a kind a game
// day): the tab's title is marked until the tab is seen again, and, once the
// player has asked for it with the button (never before: the browser's
// question comes only then), the browser shows a notification, whose click
// brings the tab back. The choice is kept for the next visit.
function pageNotices(button, title, typing) {
  const kNotifyKey = 'woofingtale.notify';
  const supported = typeof Notification === 'function';
  let hiddenAt = 0;
  const shareHidden = () => { if (hiddenAt) HEAP32[hiddenAt >> 2] = document.hidden ? 1 : 0; };
  document.addEventListener('visibilitychange', () => {
    shareHidden();
    if (!document.hidden) title.mark(false);
  });
  let on = supported && storedChoice(kNotifyKey) === '1' && Notification.permission === 'granted';
  const show = () => button.setAttribute('aria-pressed', on ? 'true' : 'false');
  const choose = (yes) => {
    on = yes;
    keepChoice(kNotifyKey, yes ? '1' : '0');
    show();
  };
  if (!supported) button.hidden = true;
  show();
  // As the large-text switch: the focus stays with the game.
  const keepFocus = (e) => e.preventDefault();
  button.addEventListener('pointerdown', keepFocus);
  button.addEventListener('mousedown', keepFocus);
  button.addEventListener('click', () => {
    if (document.activeElement === button) typing.focus();
    if (on) {
      choose(false);
      return;
    }
    // (Answered at once where the player has answered before.)
    Notification.requestPermission().then((answer) => {
      choose(answer === 'granted');
      if (answer !== 'granted')
        message('The browser does not let this page show notifications; its site settings can.');
    }, () => choose(false));
  });

  function notify(summary, body, kind) {
    const options = { body, tag: 'woofingtale-' + kind, icon: 'icon-192.png' };
    try {
      const n = new Notification(summary, options);
      n.onclick = () => { window.focus(); n.close(); };
    } catch (e) {
      // Phones show notifications through the service worker only.
      if (navigator.serviceWorker)
        navigator.serviceWorker.ready.then((r) => r.showNotification(summary, options)).catch(() => {});
    }
  }
  return {
    shareHidden(address) { hiddenAt = address; shareHidden(); },
    tell(kind, summary, body) {
      if (!document.hidden) return;
      title.mark(true);
      if (on && Notification.permission === 'granted') notify(summary, body, kind);
    },
  };
}
