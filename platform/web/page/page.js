// The page's side of the game: the clock, the key queue, the picture, the
// sound output and the dogs' folder, each in its own file beside this one
// (CMakeLists.txt joins them into one script). The game pulls from here
// (see web_frontend.cpp); nothing here knows the game's rules.
function woofPage() {
  const typing = $('typing');
  const screenBox = $('screen');
  const focusGame = () => typing.focus();

  const clock = pageClock();
  const title = pageTitle($('said'));
  const audio = pageAudio(title.note);
  const keys = pageKeys(clock.now, typing, screenBox, audio);
  const reader = pageReader($('reader'));
  const motion = pageMotion();
  const choices = pageChoices($('choices'), typing, keys.press);
  const large = pageLargeText($('large'), $('largetext'), typing, $('choices'));
  const notices = pageNotices($('notify'), title, typing);
  const offline = pageOffline();
  const dogs = pageDogs(focusGame);
  pageLeaving();

  $('again').addEventListener('click', () => location.reload());
  // The page's own autofocus gives the typing field the focus as it is
  // first drawn; asked for here, it would lay the page out in this script.
  window.addEventListener('focus', focusGame);
  // Once the first picture is on the screen, each in a task of its own:
  // the sound if it may start unasked, then the offline copy of the files.
  const picture = pagePicture($('picture'), screenBox, () => {
    setTimeout(audio.openIfAllowed, 0);
    setTimeout(offline.keep, 0);
  });

  return {
    now: clock.now,
    kindIs: keys.kindIs, keyCode: keys.keyCode, shareKeyCount: keys.shareKeyCount,
    takeKey: keys.takeKey, wait: keys.wait, yieldTurn: keys.yieldTurn,
    show: picture.show, showText: large.showText, showChoices: choices.show, reader, audio, notices,
    shareReducedMotion: motion.shareReducedMotion,
    storeDogs: dogs.storeDogs,
    titled: title.titled,
    // Once the game is over, no choice is left to press.
    ended(text) {
      choices.show([]);
      title.ended(text);
      $('again').style.display = 'block';
      $('again').focus();
    },
    failed(why) {
      choices.show([]);
      message('The game stopped: ' + why);
      $('again').style.display = 'block';
    },
  };
}
