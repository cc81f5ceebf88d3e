'use strict';
// Loads the native module built by `npm install`. ZEQ_ADDON_PATH selects another build of it
// (the tests use it to run against a sanitizer build).
const path = require('node:path');

const addonPath = process.env.ZEQ_ADDON_PATH || path.join(__dirname, 'build', 'zeq_relay.node');
module.exports = require(addonPath);
