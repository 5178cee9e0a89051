// Fits the game's window to the screen: the window and its dialogs grow as
// one to the largest size the page allows, never below the desktop's 96-dpi
// size, at a scale that keeps the board's lines on the screen's pixels. It
// runs before the page is first drawn, and again on every resize, rotation
// and change of the screen's pixel ratio.
(function () {
  'use strict';
  var root = document.documentElement;
  var MARGIN = 8;
  // The window at 96 dpi, border to border, is 274 px wide and 347 px tall
  // below its menu bar, whose 20 px grow to a finger's 24 where the scale is
  // small; W I N N E R, the widest dialog, is 314 × 181.
  var WIDTH = 274, BELOW = 347, BAR = 20, TAP = 24, DIALOG = [314, 181];

  // The blocks step by 24 px: the largest scale up to most at which a step
  // is a whole number of device pixels, so that every block and line comes
  // out the same size, and at least the smallest such scale from 1.
  function Scale(most, dpr) {
    var steps = 24 * dpr;
    return Math.max(Math.floor(steps * most + 1e-6), Math.ceil(steps - 1e-6)) / steps;
  }

  function Fit() {
    var dpr = window.devicePixelRatio || 1;
    // A pixel either side for the margins' fractions.
    var width = root.clientWidth - 2 * MARGIN, height = root.clientHeight - 2 * MARGIN - 2;
    var tall = height / (BELOW + BAR);
    if (tall < TAP / BAR) tall = (height - TAP) / BELOW;
    var zoom = Scale(Math.min(width / WIDTH, tall), dpr);
    // Device pixels to a pixel of the window: a line is the whole number of
    // them the browser draws a 1-px border with, and a block 24 px and one
    // line, so that the last in a row is as wide as the others.
    var s = zoom * dpr;
    var line = Math.max(1, Math.floor(s));
    var bar = Math.ceil(Math.max(BAR * s, TAP * dpr) - 1e-6);
    // The board's top-left corner lands on a whole device pixel: the frame
    // is placed a fraction of a pixel off as the board's offset in it needs.
    var inside = (40 * s) % 1;
    var left = Math.max(0, Math.round((root.clientWidth * dpr - WIDTH * s) / 2)) + (1 - inside) % 1;
    var top = Math.round(MARGIN * dpr) + (1 - inside) % 1;
    var style = root.style;
    style.setProperty('--zoom', zoom);
    style.setProperty('--line', line / s + 'px');
    style.setProperty('--bar', bar / s + 'px');
    style.setProperty('--left', left / s + 'px');
    style.setProperty('--top', top / s + 'px');
    style.setProperty('--dialog-zoom', Scale(Math.min(zoom, width / DIALOG[0], height / DIALOG[1]), dpr));
  }

  // A browser without CSS zoom (Firefox before 126) shows the window at its
  // 96-dpi size.
  if (!window.CSS || !CSS.supports('zoom', '2')) return;
  Fit();
  window.addEventListener('resize', Fit);
  // A new pixel ratio alone (the window moved to another screen) is no
  // resize.
  (function Watch() {
    var ratio = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratio.addEventListener('change', function Changed() {
      ratio.removeEventListener('change', Changed);
      Fit();
      Watch();
    });
  })();
})();
