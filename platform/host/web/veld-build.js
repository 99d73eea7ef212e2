// What the build writes in (make_site.py): the bytes of the module and its
// data that the loading bar counts, the build's version (the service worker
// knows its own: another means a new build is ready), and the programs'
// languages, [code, name in itself] each, with the language of a browser
// that prefers none of them.
export const LOAD_BYTES = '@LOAD_BYTES@';
export const VERSION = '@VERSION@';
/** @type {Array<[string, string]>} */
export const LANGUAGES = /** @type {any} */ ('@LANGUAGES@');
export const OTHER_LANGUAGE = '@OTHER_LANGUAGE@';
