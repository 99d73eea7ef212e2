// The audio worklet that sounds the game's voice: it plays the slices the
// page hands it, in order, and hands each one back once played, with the
// count of samples it had to play as silence because no slice was there.
// The page renders a slice anew for every one that comes back, so the
// game's play tick follows the samples this worklet plays.
class VeldVoice extends AudioWorkletProcessor {
  constructor() {
    super();
    /** @type {Float32Array[]} */
    this.slices = [];
    this.at = 0;        // next sample of the first slice
    this.starved = 0;
    this.heard = false; // a slice has come: silence from now on is a gap
    this.port.onmessage = (e) => {
      this.slices.push(e.data);
      this.heard = true;
    };
  }

  /** @param {Float32Array[][]} _inputs @param {Float32Array[][]} outputs */
  process(_inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.slices.length) {
      const slice = this.slices[0];
      const take = Math.min(out.length - i, slice.length - this.at);
      out.set(slice.subarray(this.at, this.at + take), i);
      i += take;
      this.at += take;
      if (this.at === slice.length) {
        this.slices.shift();
        this.at = 0;
        this.port.postMessage([slice, this.starved], [slice.buffer]);
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.heard) this.starved += out.length - i;
    }
    return true;
  }
}

registerProcessor('veld-voice', VeldVoice);
