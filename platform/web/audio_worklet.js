// Plays the samples the game's synthesiser rendered, in the order they
// came; silence when there are none.
class WoofSynthOut extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.port.onmessage = (e) => {
      if (e.data === 'clear') { this.queue = []; this.offset = 0; } else this.queue.push(e.data);
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.queue.length > 0) {
      const block = this.queue[0];
      const n = Math.min(out.length - i, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset >= block.length) { this.queue.shift(); this.offset = 0; }
    }
    out.fill(0, i);
    return true;
  }
}
registerProcessor('woof-synth-out', WoofSynthOut);
