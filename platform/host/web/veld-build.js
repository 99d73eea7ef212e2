// What the build writes in (make_site.py): the bytes of the module and its
// data that the loading bar counts, and the build's version, which names its
// offline cache.
export const LOAD_BYTES = '@LOAD_BYTES@';
export const VERSION = '@VERSION@';
