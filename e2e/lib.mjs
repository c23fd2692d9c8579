// Shared set-up of the browser tests: a fresh Chromium profile per test file,
// driven headless through playwright-core.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export const BASE = process.env.BALEMO_URL || 'http://127.0.0.1:8076';

export async function launch() {
  const dir = mkdtempSync(join(tmpdir(), 'balemo-chromium-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: process.env.BALEMO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1366, height: 768 },
    locale: 'es-DO',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A control of a window, by the name the form gives it.
export function control(page, name) {
  return page.locator(`[data-name="${name}"]`);
}
