// What veld.js, emscripten's output, offers the module's side of the page
// (web_page.js, its --pre-js, and web_library.js, its --js-library): the
// parts they use.
declare var Module: {
  page: import('../../platform/host/web/veld-page.js').PageCalls;
  preRun?: Array<() => void>;
  onRuntimeInitialized?: () => void;
  [exported: `_${string}`]: (...args: number[]) => number;
};
declare var HEAPU8: Uint8Array;
declare var HEAPF32: Float32Array;
declare var ENV: Record<string, string>;
declare var FS: {
  mkdir(path: string): void;
  mount(type: object, options: object, path: string): void;
  syncfs(populate: boolean, done: (err: any) => void): void;
  unlink(path: string): void;
};
declare var IDBFS: object;
declare function stringToUTF8(text: string, at: number, bytes: number): void;
declare function UTF8ToString(at: number): string;
declare function addRunDependency(id: string): void;
declare function removeRunDependency(id: string): void;
declare var Asyncify: { handleSleep(start: (wakeUp: () => void) => void): number };
declare var LibraryManager: { library: object };
declare function mergeInto(library: object, functions: Record<string, (...args: number[]) => unknown>): void;
