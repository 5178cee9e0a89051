// The loader: the game's script is asked for once the board is on its way to
// the screen, so that nothing of it comes before the first paint.
requestAnimationFrame(function () {
  var script = document.createElement('script');
  script.src = 'torvix.js';
  document.body.appendChild(script);
});
