// What the browser itself spends on a 60 Hz canvas: the page's 640 x 400
// canvas at the size it shows at (?css=W,H), and at every animation frame
// one rectangle of ?box=W,H put into it, as the title's changed part is.
// Two pictures alternate, so the page's own work is next to nothing.
(function() {
  var query = new URLSearchParams(location.search);
  var css = (query.get('css') || '1280,800').split(',').map(Number);
  var box = (query.get('box') || '300,140').split(',').map(Number);
  var canvas = document.getElementById('screen');
  canvas.style.width = css[0] + 'px';
  canvas.style.height = css[1] + 'px';
  var context = canvas.getContext('2d', { alpha: false });
  var pictures = [0, 1].map(function(k) {
    var image = new ImageData(box[0], box[1]);
    for (var i = 0; i < image.data.length; i += 4) {
      image.data[i] = (i + 97 * k) & 255;
      image.data[i + 3] = 255;
    }
    return image;
  });
  var frames = 0;
  var frame = function() {
    frames += 1;
    context.putImageData(pictures[frames & 1], (640 - box[0]) >> 1, (400 - box[1]) >> 1);
    requestAnimationFrame(frame);
  };
  window.floorFrames = function() { return frames; };
  requestAnimationFrame(frame);
})();
