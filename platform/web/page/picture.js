// ---- Picture -------------------------------------------------------------
// The console's picture at its own size, then on the page in the box the
// page's style gives the canvas (4:3, filling the width or the height):
// nearest-neighbour by whole factors, then a smooth scale to the exact
// size, so pixels stay sharp and even.
function pagePicture(canvas, screenBox, firstShown) {
  const source = document.createElement('canvas');
  const sourceCtx = source.getContext('2d');
  const scaled = document.createElement('canvas');
  const scaledCtx = scaled.getContext('2d');
  const ctx = canvas.getContext('2d', { alpha: false });
  let shown = false;

  function show(rgba, w, h) {
    if (source.width !== w || source.height !== h) { source.width = w; source.height = h; }
    sourceCtx.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), 0, 0);
    const first = !shown;
    shown = true;
    paint();
    if (first) firstShown();
  }

  // The canvas's pixels, one for each of the screen's.
  function layout() {
    const box = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const pw = Math.max(1, Math.round(box.width * dpr)), ph = Math.max(1, Math.round(box.height * dpr));
    if (canvas.width !== pw || canvas.height !== ph) { canvas.width = pw; canvas.height = ph; }
    paint();
  }

  function paint() {
    if (!shown) return;
    const tw = canvas.width, th = canvas.height, sw = source.width, sh = source.height;
    if (tw % sw === 0 && th % sh === 0) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(source, 0, 0, tw, th);
      return;
    }
    const kx = Math.max(1, Math.ceil(tw / sw)), ky = Math.max(1, Math.ceil(th / sh));
    if (scaled.width !== sw * kx || scaled.height !== sh * ky) {
      scaled.width = sw * kx;
      scaled.height = sh * ky;
    }
    scaledCtx.imageSmoothingEnabled = false;
    scaledCtx.drawImage(source, 0, 0, scaled.width, scaled.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(scaled, 0, 0, tw, th);
  }
  new ResizeObserver(layout).observe(screenBox);
  window.addEventListener('resize', layout);
  layout();

  return { show };
}
