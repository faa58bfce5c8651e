export { Button, buttonClasses, type ButtonProps, type ButtonSize, type ButtonVariant } from './button';
export { AlertMessage } from './alert-message';
export { Checkbox, type CheckboxProps } from './checkbox';
export { Textarea, type TextareaProps } from './textarea';
export { Collapsible, CollapsibleTrigger, CollapsibleContent } from './collapsible';
export { Card, CardHeader, CardTitle, CardDescription, CardContent, CardFooter } from './card';
export {
  AlertDialog,
  AlertDialogPortal,
  AlertDialogOverlay,
  AlertDialogContent,
  AlertDialogHeader,
  AlertDialogFooter,
  AlertDialogTitle,
  AlertDialogDescription,
  AlertDialogAction,
  AlertDialogCancel,
} from './alert-dialog';
export { Check, ChevronDown, ChevronLeft, Grip, Lightbulb } from './icons';
