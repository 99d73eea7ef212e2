// The audio worklet's globals, which TypeScript's libraries leave out: what
// veld-audio.js uses of them.
interface WorkletPort {
  onmessage: ((e: { data: any }) => void) | null;
  postMessage(message: any, transfer: ArrayBuffer[]): void;
}

declare class AudioWorkletProcessor {
  readonly port: WorkletPort;
}

declare function registerProcessor(name: string, processor: new () => AudioWorkletProcessor): void;
