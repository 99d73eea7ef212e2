// "How to play": the picture of the floor screen shows the screen in the
// language the game speaks on this page, when there is a picture of it.
import { element } from './veld-elements.js';
import { language } from './veld-storage.js';

const PICTURES = ['en', 'ja'];  // guide-CODE.png, drawn by the build (docs/)

export function setUp() {
  const code = language();
  if (!PICTURES.includes(code) || code === 'en') return;  // the page's own is English
  const picture = /** @type {HTMLImageElement} */ (element('guide-picture'));
  const link = /** @type {HTMLAnchorElement} */ (element('guide-link'));
  picture.src = link.href = `guide-${code}.png`;
}
