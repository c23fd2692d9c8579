// One headless Chromium shared by every test file of a run: run.sh starts it,
// reads the address printed on the first line and hands it to the tests, which
// each open their own context (own cookies and storage) on it. Starting a
// browser per file cost more CPU than the tests themselves.
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, CHROMIUM_PATH } from './lib.mjs';

const server = await chromium.launchServer({ executablePath: CHROMIUM_PATH, headless: true, args: CHROMIUM_ARGS });
console.log(server.wsEndpoint());
const stop = async () => {
  await server.close();
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
