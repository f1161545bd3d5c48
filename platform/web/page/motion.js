// ---- Motion --------------------------------------------------------------
// The game slows its flashing while the player prefers reduced motion.
function pageMotion() {
  const calm = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  let calmAt = 0;
  const shareCalm = () => { if (calmAt) HEAP32[calmAt >> 2] = calm && calm.matches ? 1 : 0; };
  function shareReducedMotion(address) { calmAt = address; shareCalm(); }
  if (calm) calm.addEventListener('change', shareCalm);
  return { shareReducedMotion };
}
