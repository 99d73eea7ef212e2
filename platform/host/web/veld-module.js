// The module's calls (web_page.js, part of veld.js), from the moment its
// runtime is up: null until then. The page's modules call through this one
// object, so a test may wrap any of its calls.

/**
 * @typedef {object} VeldCalls
 * @property {(key: string, code: string, repeat: boolean) => boolean} key
 *   a keydown; true when it ends the module's wait
 * @property {(id: number, key: string, down: boolean) => boolean} heldKey
 *   a key held by an id (a touch button) or let go; true when it ends the wait
 * @property {(button: number, down: boolean) => boolean} padButton
 *   a controller's button (PadButton in held_inputs.h); true when it ends the wait
 * @property {(axis: number, value: number) => boolean} padAxis
 *   the left stick's axis (0 across, 1 up and down), -32768 to 32767
 * @property {() => void} letGo  nothing is held any more
 * @property {(slice: Float32Array) => void} fill  the next slice of the voice
 * @property {() => boolean} playing  music plays
 * @property {(on: boolean) => void} suspend  the machine stands still, or goes on
 * @property {(on: boolean) => void} indexed  colour indices, or canvas words
 * @property {(at: number) => Uint8Array} indices  the picture's indices
 * @property {(at: number) => Uint8Array} colours  the indices' colours' bytes
 * @property {(at: number) => ImageData} image  the picture's canvas words
 * @property {() => string} demoText  the run so far as a demo file's text
 * @property {(name: string, bytes: Uint8Array) => void} playDemo
 * @property {() => void} stopDemo
 * @property {(done: (err: any) => void) => void} syncSaved
 *   writes the saved folder through to the browser's storage
 * @property {(done: () => void) => void} forgetSettings
 *   removes the saved settings, then writes through
 * @property {() => string} text  what the text layer shows, one line a row
 * @property {() => string} trigDigest  the digest of the sine and cosine tables
 */

/** @type {VeldCalls} */
export let veld = null;

/** @param {VeldCalls} calls */
export function connect(calls) {
  veld = calls;
}
