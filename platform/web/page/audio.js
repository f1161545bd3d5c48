// ---- Sound ---------------------------------------------------------------
// The game renders samples a little ahead; they are queued in a worklet
// (or a script processor where there is none). The output is suspended
// after a while of silence, so a quiet game costs the audio thread nothing.
// The output is set up when the browser would let it play: at once for a
// key or a tap, or before any once a silent clip shows that sound may start
// unasked (an installed app, a site played often). Setting it up blocks
// the page for a while, which a page that must wait for a key anyway need
// not spend as it loads.
// Ctrl+F11's choice is kept for the next visit and noted as the window
// notes it.
function pageAudio(note) {
  const kSuspendAfterMs = 3000;
  let ac = null, node = null, ready = false, allowed = false, endTime = 0, idleTimer = 0;
  const kMutedKey = 'woofingtale.soundOff';
  let muted = storedChoice(kMutedKey) === '1';
  const fallbackQueue = [];
  let fallbackOffset = 0;
  let opened = false;
  // One sample of silence.
  const kSilence = 'data:audio/wav;base64,UklGRiYAAABXQVZFZm10IBAAAAABAAEAQB8AAIA+AAACABAAZGF0YQIAAAAAAA==';
  function openIfAllowed() {
    new Audio(kSilence).play().then(open, () => {});
  }
  async function open() {
    if (opened) return;
    opened = true;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    ac = new AC();
    ac.onstatechange = () => {
      if (ac.state !== 'running') return;
      allowed = true;
      suspendWhenSilent();
    };
    if (ac.state === 'running') { allowed = true; suspendWhenSilent(); }
    try {
      if (!ac.audioWorklet) throw new Error('no worklet');
      await ac.audioWorklet.addModule('audio_worklet.js');
      node = new AudioWorkletNode(ac, 'woof-synth-out',
                                  { numberOfInputs: 0, outputChannelCount: [1] });
    } catch (e) {
      node = ac.createScriptProcessor(1024, 0, 1);
      node.onaudioprocess = (ev) => {
        const out = ev.outputBuffer.getChannelData(0);
        let i = 0;
        while (i < out.length && fallbackQueue.length > 0) {
          const block = fallbackQueue[0];
          const n = Math.min(out.length - i, block.length - fallbackOffset);
          out.set(block.subarray(fallbackOffset, fallbackOffset + n), i);
          i += n;
          fallbackOffset += n;
          if (fallbackOffset >= block.length) { fallbackQueue.shift(); fallbackOffset = 0; }
        }
        out.fill(0, i);
      };
    }
    node.connect(ac.destination);
    ready = true;
  }
  // Checked again whenever something is queued.
  function suspendWhenSilent() {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => {
      if (ac.currentTime >= endTime) ac.suspend().catch(() => {});
      else suspendWhenSilent();
    }, Math.max(0, endTime - ac.currentTime) * 1000 + kSuspendAfterMs);
  }
  return {
    openIfAllowed,
    // Browsers let sound start only after the player did something.
    allow() {
      open();
      if (ac && ac.state === 'suspended') ac.resume().catch(() => {});
    },
    rate() { return ready && allowed ? ac.sampleRate : 0; },
    toggleMute() {
      muted = !muted;
      keepChoice(kMutedKey, muted ? '1' : '0');
      note(muted ? 'sound off (Ctrl+F11 turns it on)' : 'sound on');
    },
    queuedMs() { return ac ? Math.max(0, endTime - ac.currentTime) * 1000 : 0; },
    push(samples) {
      // Ctrl+F11: the samples go nowhere (what is queued plays out).
      if (!ready || muted) return;
      if (ac.state === 'suspended') ac.resume().catch(() => {});
      endTime = Math.max(endTime, ac.currentTime) + samples.length / ac.sampleRate;
      if (node.port) node.port.postMessage(samples, [samples.buffer]);
      else fallbackQueue.push(samples);
      suspendWhenSilent();
    },
  };
}
