// The demo user opens Cuentas por cobrar > Reportes > Antiguedad de saldos,
// clears the lowest day so that instalments not yet due count too, and
// prints the aging into the preview, first summarised, then in detail.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql, printDocument } from '../lib.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

test('the aging prints in both formats into the preview', async () => {
  demoSql(`insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01', 'E2EA', 'Rosa', 'Antiguedad');
           insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, pag_codigo, clt_codigo,
               cxc_fecha, cxc_fecha_vence, cxc_monto_original, cxc_monto_pagado, cxc_balance, cxc_estado, cxc_autorizada)
             select '01', '01', tdo_codigo, 9301, 1, '01', 'E2EA', date('now', '-100 days'), date('now', '-45 days'), 200, 0, 200, 'A', 'S'
               from tipos_documentos where cia_codigo = '01' and tdo_tipo = 'FT' and tdo_debito_credito = 'D' limit 1;`);
  assert.equal(demoSql("select count(*) from transacciones_cxc where clt_codigo = 'E2EA'"), '1');
  const page = await toMenu(browser);

  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Cuentas por cobrar$/ }) }).click();
  await page.locator('.tree-row:visible', { has: page.locator('.tree-text b', { hasText: /^Reportes$/ }) }).first().click();
  await page.locator('.tree-text:visible:not(:has(b))', { hasText: /^Antiguedad de saldos$/ }).first().click();
  const form = control(page, 'fr_antiguedadsaldoscxc');
  await form.waitFor();
  await idle(page);
  assert.equal(await form.locator('[data-name="frafiltrotrs.editddia"] input').inputValue(), '1');

  await form.locator('[data-name="frafiltrotrs.editddia"] input').fill('');
  await form.locator('[data-name="frafiltrotrs.editclt_codigo"] input').fill('E2EA');
  await printDocument(page, form, 'UniButton1');
  const preview = control(page, 'fshowimpresion');
  await preview.locator('.win-close').click();
  await idle(page);

  await form.locator('[data-name="cbformato"] select').selectOption({ label: 'Detallado' });
  await idle(page);
  await printDocument(page, form, 'UniButton1');
  await page.close();
});
