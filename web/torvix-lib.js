// The few things the game's window needs that only the page's script can do:
// the calls web/WebWindow.cpp and record/BestFileWeb.cpp declare, made
// available to the C++ side at link time.
mergeInto(LibraryManager.library, {
  torvix_set_block: function (n, rgb, name) {
    var block = document.getElementById('shpBlock(' + n + ')');
    block.style.backgroundColor = '#' + (0x1000000 + rgb).toString(16).slice(1);
    block.setAttribute('aria-label', UTF8ToString(name));
  },
  torvix_show: function (id, on) {
    document.getElementById(UTF8ToString(id)).hidden = !on;
    TorvixPage.keepKeyboard();
  },
  torvix_enable: function (id, on) {
    document.getElementById(UTF8ToString(id)).disabled = !on;
    TorvixPage.keepKeyboard();
  },
  torvix_caption: function (id, text) {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
  },
  torvix_timer: function (on) {
    TorvixPage.timer(on);
  },
  torvix_dialog: function (id, first, second) {
    TorvixPage.dialog(UTF8ToString(id), UTF8ToString(first), UTF8ToString(second));
  },
  torvix_say: function (text) {
    document.getElementById('spoken').textContent = UTF8ToString(text);
  },

  // best.dat's bytes are kept one character a byte. A storage the browser
  // blocks throws on the very mention of localStorage, a full one on the
  // write.
  torvix_storage_read__deps: ['malloc'],
  torvix_storage_read: function (name, size, error) {
    try {
      var bytes = window.localStorage.getItem(UTF8ToString(name));
      if (bytes === null) return 0;
      var copy = _malloc(bytes.length + 1);
      for (var i = 0; i < bytes.length; ++i) HEAPU8[copy + i] = bytes.charCodeAt(i) & 0xFF;
      HEAPU8[copy + bytes.length] = 0;
      HEAP32[size >> 2] = bytes.length;
      return copy;
    } catch (e) {
      HEAP32[error >> 2] = TorvixPage.storageError(e);
      return 0;
    }
  },
  torvix_storage_write: function (name, bytes, size) {
    try {
      var text = '';
      for (var i = 0; i < size; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
      window.localStorage.setItem(UTF8ToString(name), text);
      return 0;
    } catch (e) {
      return TorvixPage.storageError(e);
    }
  }
});
